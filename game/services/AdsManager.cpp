/*
 * Keeps one gateway alive across scenes through Ins and forwards ad requests to the engine's ad
 * service. The first instance to wake claims Ins, and the service is looked up anew on each call.
 * The banner call also records its request in public fields.
 */
#include "game/services/AdsManager.h"

#include "engine/services/Services.h"

void AdsManager::awake() {
    if (Ins && Ins.get() != this) {
        engine().destroyImmediate(gameObject());
        return;
    }
    Ins = rs::Ref<AdsManager>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void AdsManager::onDestroy() {
    // A duplicate being destroyed must leave the first instance's Ins in place.
    if (Ins.get() == this) Ins.reset();
}

rs::AdService& AdsManager::service() { return engine().system<rs::Services>().ads(); }

// --- Full-screen ads -------------------------------------------------------------------------

void AdsManager::ShowInterstitial(const std::string& placement, std::function<void()> OnFinish) {
    service().showInterstitial(placement, std::move(OnFinish));
}

void AdsManager::ShowRewardedAd(const std::string& nameEvent, std::function<void()> OnFinish,
                                std::function<void()> OnFail) {
    // The service's one bool picks the callback; either may be empty, and calling an empty
    // std::function would throw.
    service().showRewarded(nameEvent, [OnFinish = std::move(OnFinish), OnFail = std::move(OnFail)](bool rewarded) {
        if (rewarded) {
            if (OnFinish) OnFinish();
        } else if (OnFail) {
            OnFail();
        }
    });
}

// --- Banner and medium rectangle ------------------------------------------------------------------

void AdsManager::ShowBanner(bool isCollapsible) {
    ++bannerRequests;
    lastBannerCollapsible = isCollapsible;
    service().showBanner(isCollapsible);
}

void AdsManager::HideBanner() { service().hideBanner(); }

void AdsManager::ShowMREC() { service().showMrec(); }

void AdsManager::HideMREC() { service().hideMrec(); }
