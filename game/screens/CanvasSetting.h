/*
 * Declares the settings screen, whose three rows have parallel sets of an image, two sprites and
 * two objects, redrawn together by Refresh.
 */
#pragma once
#include "engine/content/AssetRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// The settings screen behind the top bar's gear: it pauses the game while open and switches the
// sound, the music and the vibration.
class CanvasSetting : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasSetting";

    rs::Ref<rs::CanvasGroup> canvasGroup;
    rs::Ref<rs::UiImage> soundImage, musicImage, vibrateImage;
    rs::AssetRef<rs::Image> soundOnSprite, soundOffSprite, musicOnSprite, musicOffSprite, vibrateOnSprite, vibrateOffSprite;
    rs::Ref<rs::GameObject> soundOnObject, soundOffObject, musicOnObject, musicOffObject, vibrateOnObject, vibrateOffObject;
    // Held as a plain object because the screen only shows or hides it.
    rs::Ref<rs::GameObject> consentButton;
    rs::Ref<rs::RectTransform> exitButtonRect;
    rs::Ref<rs::Button> soundButton, musicButton, vibrateButton, exitButton;

    static void describe(rs::FieldList<CanvasSetting>& f);

    void awake() override;
    void OnOpenCanvas() override;
    // Overridden so that the buttons are locked first, also when the call comes through a base
    // pointer.
    void Close() override;

    void OnClickSoundButton();
    void OnClickMusicButton();
    void OnClickVibrateButton();
    void OnClickExitButton();
    void OnClickConsent() {}

private:
    // Reads the saved flags and changes none of them, so it can be called at any time.
    void Refresh();
};
