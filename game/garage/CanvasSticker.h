#pragma once
#include <memory>

#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// The sticker station's screen: no sticker, one bought for money or one unlocked by a rewarded
// video. Purchases hold for this opening only; the chosen sticker stays on the car.
class CanvasSticker : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasSticker";
    static constexpr int kPrice = 500;
    static constexpr float kSlideIn = 0.68f;
    static constexpr float kSlideOut = 0.42f;
    static constexpr float kCardSeconds = 0.42f;
    // The three notice times run one after another; the hold is the delay before the fade-out.
    static constexpr float kNoticeIn = 0.28f;
    static constexpr float kNoticeHold = 1.5f;
    static constexpr float kNoticeOut = 0.36f;
    static constexpr const char* kAdPlacement = "super cute sticker";

    rs::Ref<rs::RectTransform> bannerRect, bottomRect;
    // Each panel slides from its root position, where it also returns on closing, to its tar
    // position.
    rs::Vec2 rootPos{0, 400}, tarPos{0, 0}, bottomRootPos{0, -900}, bottomTarPos{0, 0};
    // Set once paid or rewarded, and cleared by OnOpenCanvas.
    bool isMoney = false, isAds = false;
    rs::Ref<rs::GameObject> moneyButtonObject, adsButtonObject;
    rs::Ref<rs::RectTransform> markRect;
    std::vector<rs::Ref<rs::RectTransform>> buttonRect;  // none, money, rewarded
    std::vector<rs::Ref<rs::Button>> buttons;            // the same three, then done
    rs::Ref<rs::UiImage> moneyImage, adsImage;
    rs::Sprite moneySticker, adsSticker;
    std::shared_ptr<rs::Texture> moneyTex, adsTex;
    rs::Ref<rs::RectTransform> doneButtonRect;
    rs::Ref<rs::Text> nemText;
    // Written by mark, together with the marker's position.
    int selected = 0;

    static void describe(rs::FieldList<CanvasSticker>& f);

    void awake() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void Close() override;

    void Setup(const rs::Sprite& money, const rs::Sprite& ads, std::shared_ptr<rs::Texture> moneyT, std::shared_ptr<rs::Texture> adsT);
    void OnClickNorm();
    void OnClickMoney();
    void OnClickAds();
    void OnClickDone();

private:
    bool levelTextWasShown_ = false;  // the top bar's level caption, hidden while the banner is up
    void mark(int index);
    void putOnCar(const std::shared_ptr<rs::Texture>& tex);
    void notEnoughMoney();
    void slide(rs::Ref<rs::RectTransform> rect, rs::Vec2 from, rs::Vec2 to, float seconds, rs::Ease ease, rs::Tween& into);

    // Guards the one-time safe-area adjustment.
    bool grown_ = false;
    // One handle per animation, so restarting one leaves the others running.
    rs::Tween bannerTween_, bottomTween_, noticeTween_, cardTween_;
};
