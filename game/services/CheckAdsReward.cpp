/*
 * Switches a rewarded-ad button between a usable look and a waiting look with a spinning icon.
 * Enabling it starts a check that reschedules itself every kCheckSeconds; disabling it stops the
 * check and the spin. Each check first draws the answer found by the previous one, then looks
 * again for a video.
 */
#include "game/services/CheckAdsReward.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Reachability.h"
#include "engine/tween/TweenManager.h"
#include "game/services/AdsManager.h"
#include "game/services/PrimaryAdsManager.h"

void CheckAdsReward::describe(rs::FieldList<CheckAdsReward>& f) {
    f.field("imgIconAds", &CheckAdsReward::imgIconAds)
        .field("btnImg", &CheckAdsReward::btnImg)
        .field("imgOn", &CheckAdsReward::imgOn)
        .field("isLoadNeeded", &CheckAdsReward::isLoadNeeded);
}

void CheckAdsReward::onEnable() {
    // A missing CanvasGroup is added, since both looks work through it.
    rs::CanvasGroup* group = gameObject().getComponent<rs::CanvasGroup>();
    if (!group) group = &gameObject().addComponent<rs::CanvasGroup>();
    canvasGroup = rs::Ref<rs::CanvasGroup>(group);
    isLoadNeeded = true;
    isAds = false;
    // Set to differ from isAds on purpose: the first check sees a change and draws the waiting
    // look.
    isAdsOld = true;
    schedule();
}

void CheckAdsReward::onDisable() {
    next_.cancel();
    stopSpin();
}

// The checks run on real time: a paused game still learns when its video arrives.
void CheckAdsReward::schedule() {
    rs::Ref<CheckAdsReward> self(this);
    // A one-shot timer that renews itself, so next_ holds the pending check and onDisable or
    // Remove can end the chain.
    next_ = engine().scheduler().after(
        gameObject(), kCheckSeconds,
        [self] {
            if (!self) return;
            self->check();
            self->schedule();
        },
        true);
}

void CheckAdsReward::check() {
    if (!imgIconAds) return;
    // When no load is needed, the button is kept usable and no video is looked for.
    if (!isLoadNeeded) {
        ShowAvailable();
        return;
    }
    // The look trails the answer by one check. If a video arrives 0.7 seconds after enabling, the
    // check at 1.0 sets isAds and the one at 1.5 calls ShowAvailable.
    if (isAds != isAdsOld) {
        isAdsOld = isAds;
        isAds ? ShowAvailable() : ShowWaiting();
    }
    rs::Reachability* net = engine().findSystem<rs::Reachability>();
    const PrimaryAdsManager* primary = PrimaryAdsManager::Ins.get();
    const bool ready = (!net || net->reachable()) && primary && primary->isRewardedVideoAvailable();
    // With isMkt set the button counts as ready even offline or without a video.
    isAds = ready || (AdsManager::Ins && AdsManager::Ins->isMkt);
}

void CheckAdsReward::stopSpin() {
    spin_.kill();
    // A killed tween leaves the icon at whatever angle it had reached, so the rotation is reset.
    if (rs::UiImage* icon = imgIconAds.get()) icon->transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
}

void CheckAdsReward::ShowAvailable() {
    try {
        if (rs::CanvasGroup* g = canvasGroup.get()) {
            g->interactable = true;
            g->alpha = 1;
        }
        stopSpin();
        if (rs::UiImage* b = btnImg.get(); b && imgOn.image) b->sprite = imgOn;
    } catch (const std::exception& e) {
        // Caught here so that schedule() still goes on to book the next check.
        rs::log::warning(std::string("Error: ") + e.what());
    }
}

void CheckAdsReward::ShowWaiting() {
    try {
        if (rs::CanvasGroup* g = canvasGroup.get()) {
            g->interactable = false;
            g->alpha = 1;
        }
        rs::UiImage* icon = imgIconAds.get();
        // A spin already running is kept; starting another would put two tweens on the same icon.
        if (!icon || spin_.isActive()) return;
        icon->transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
        // One full turn takes kSpinSeconds, 180 degrees a second. Beyond360 matters because -360
        // ends at the starting orientation. The spin is unscaled, like the checks, and linked to
        // the icon's object.
        spin_ = engine()
                    .system<rs::TweenManager>()
                    .rotate(icon->transform(), rs::Vec3(0, 0, -360), kSpinSeconds, rs::RotateMode::Beyond360,
                            rs::TweenSpace::Local)
                    .setEase(rs::Ease::Linear)
                    .setLoops(-1, rs::LoopType::Restart)
                    .setUnscaled()
                    .setLink(icon->gameObject());
    } catch (const std::exception& e) {
        rs::log::warning(std::string("Error: ") + e.what());
    }
}

// Removes only the CanvasGroup and this component; the button's game object stays.
void CheckAdsReward::Remove() {
    next_.cancel();
    stopSpin();
    if (rs::CanvasGroup* g = canvasGroup.get()) {
        g->interactable = true;
        engine().destroy(*g);
    }
    engine().destroy(*this);
}
