#pragma once
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SpriteField.h"
#include "engine/ui/UiImage.h"

// On a rewarded-ad button: greys the button out, its ad icon spinning, until a video is ready.
class CheckAdsReward : public rs::Component {
public:
    static constexpr double kCheckSeconds = 0.5;
    static constexpr double kSpinSeconds = 2.0;

    rs::Ref<rs::CanvasGroup> canvasGroup;
    rs::Ref<rs::UiImage> imgIconAds;
    rs::Ref<rs::UiImage> btnImg;
    rs::Sprite imgOn;
    bool isLoadNeeded = true;
    bool isAds = false;
    bool isAdsOld = true;

    static void describe(rs::FieldList<CheckAdsReward>& f);

    void onEnable() override;
    void onDisable() override;
    // Takes the check off the button for good, leaving it usable.
    void Remove();

    // The button's two looks.
    void ShowAvailable();
    void ShowWaiting();

private:
    void check();
    void schedule();
    void stopSpin();
    rs::Tween spin_;
    rs::Scheduler::Handle next_;
};

// A marker on objects that stand in the way of ads; it has no behaviour.
class AdsBlocker : public rs::Component {};
