/*
 * Lets the player switch sound, music and vibration, with the flags in the saved data as the one
 * source for what is shown. A click flips its flag, asks the audio manager to update, and then
 * Refresh redraws all three switches from the flags. Opening pauses the game and raises
 * IsSettingOpen; the exit button undoes both and then closes. Where the saved data or a manager is
 * absent, the steps that need it are skipped.
 */
#include "game/screens/CanvasSetting.h"

#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "game/services/AdsManager.h"
#include "game/core/Reach.h"

void CanvasSetting::describe(rs::FieldList<CanvasSetting>& f) {
    f.inherit<UICanvasPrime>()
        .field("canvasGroup", &CanvasSetting::canvasGroup)
        .field("soundImage", &CanvasSetting::soundImage)
        .field("musicImage", &CanvasSetting::musicImage)
        .field("vibrateImage", &CanvasSetting::vibrateImage)
        .field("soundOnSprite", &CanvasSetting::soundOnSprite)
        .field("soundOffSprite", &CanvasSetting::soundOffSprite)
        .field("musicOnSprite", &CanvasSetting::musicOnSprite)
        .field("musicOffSprite", &CanvasSetting::musicOffSprite)
        .field("vibrateOnSprite", &CanvasSetting::vibrateOnSprite)
        .field("vibrateOffSprite", &CanvasSetting::vibrateOffSprite)
        .field("soundOnObject", &CanvasSetting::soundOnObject)
        .field("soundOffObject", &CanvasSetting::soundOffObject)
        .field("musicOnObject", &CanvasSetting::musicOnObject)
        .field("musicOffObject", &CanvasSetting::musicOffObject)
        .field("vibrateOnObject", &CanvasSetting::vibrateOnObject)
        .field("vibrateOffObject", &CanvasSetting::vibrateOffObject)
        .field("consentButton", &CanvasSetting::consentButton)
        .field("exitButtonRect", &CanvasSetting::exitButtonRect)
        .field("soundButton", &CanvasSetting::soundButton)
        .field("musicButton", &CanvasSetting::musicButton)
        .field("vibrateButton", &CanvasSetting::vibrateButton)
        .field("exitButton", &CanvasSetting::exitButton);
}

namespace {

// Shows one switch in two independent ways: by swapping the sprite on a shared image, and by
// turning on one of two objects and the other off. Either way may be left unset.
void toggle(bool on, const rs::Ref<rs::UiImage>& image, const rs::AssetRef<rs::Image>& onSprite,
            const rs::AssetRef<rs::Image>& offSprite, const rs::Ref<rs::GameObject>& onObject,
            const rs::Ref<rs::GameObject>& offObject) {
    if (rs::UiImage* img = image.get()) {
        const rs::Image* sprite = on ? onSprite.get() : offSprite.get();
        img->setSprite(sprite);
        // The rect takes the pixel size of the new sprite, so on and off pictures of different
        // sizes are not stretched: a 120 by 64 sprite gives a sizeDelta of 120, 64. Without a
        // sprite the old size stays.
        if (sprite)
            if (auto* rect = img->gameObject().getComponent<rs::RectTransform>())
                rect->sizeDelta = {static_cast<float>(sprite->width), static_cast<float>(sprite->height)};
    }
    if (onObject) onObject->setActive(on);
    if (offObject) offObject->setActive(!on);
}

void applyAudio() {
    if (AudioManager* a = AudioManager::ins.get()) a->UpdateAudio();
}
}  // namespace

void CanvasSetting::awake() {
    rs::Ref<CanvasSetting> self(this);
    // Each button shares this one wrapper; the member pointer picks the handler, and the Ref is
    // tested when the click comes in. Buttons that are not set are passed over.
    auto bind = [self](const rs::Ref<rs::Button>& b, void (CanvasSetting::*action)()) {
        if (b) b->onClick.subscribe([self, action] {
            if (self) (self.get()->*action)();
        });
    };
    bind(soundButton, &CanvasSetting::OnClickSoundButton);
    bind(musicButton, &CanvasSetting::OnClickMusicButton);
    bind(vibrateButton, &CanvasSetting::OnClickVibrateButton);
    bind(exitButton, &CanvasSetting::OnClickExitButton);
}

void CanvasSetting::Refresh() {
    const GameData* d = savedData();
    if (!d) return;
    toggle(d->isSoundOn, soundImage, soundOnSprite, soundOffSprite, soundOnObject, soundOffObject);
    toggle(d->isMusicOn, musicImage, musicOnSprite, musicOffSprite, musicOnObject, musicOffObject);
    toggle(d->isVibrateOn, vibrateImage, vibrateOnSprite, vibrateOffSprite, vibrateOnObject, vibrateOffObject);
}

void CanvasSetting::OnOpenCanvas() {
    if (canvasGroup) canvasGroup->interactable = true;
    Refresh();
    // The pause and the flag belong together. OnClickExitButton releases both; Close does not
    // touch them.
    if (GrandManager* flow = GrandManager::ins.get()) {
        flow->PauseGame();
        flow->IsSettingOpen = true;
    }
    // No consent service asks for privacy options yet.
    if (consentButton) consentButton->setActive(false);
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
}

// The flag must be flipped before applyAudio, which is handed no state of its own, and before
// Refresh, which reads the flag back for the picture.
void CanvasSetting::OnClickSoundButton() {
    playClick();
    if (GameData* d = savedData()) d->isSoundOn = !d->isSoundOn;
    applyAudio();
    Refresh();
}

void CanvasSetting::OnClickMusicButton() {
    playClick();
    GameData* d = savedData();
    if (d) d->isMusicOn = !d->isMusicOn;
    applyAudio();
    // Turning music on also starts the source, after UpdateAudio has run. Turning it off starts
    // nothing.
    if (AudioManager* a = AudioManager::ins.get(); a && d && d->isMusicOn && a->MusicAudioSource) a->MusicAudioSource->play();
    Refresh();
}

void CanvasSetting::OnClickVibrateButton() {
    playClick();
    if (GameData* d = savedData()) d->isVibrateOn = !d->isVibrateOn;
    applyAudio();
    Refresh();
}

void CanvasSetting::OnClickExitButton() {
    playClick();
    if (GrandManager* flow = GrandManager::ins.get()) {
        flow->IsSettingOpen = false;
        flow->UnpauseGame();
    }
    Close();
}

// Locks the controls before the base class closes the screen, so they take no more clicks on the
// way out. OnOpenCanvas unlocks them again.
void CanvasSetting::Close() {
    if (canvasGroup) canvasGroup->interactable = false;
    UICanvasPrime::Close();
}
