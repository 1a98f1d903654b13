#include "game/services/AdsManager.h"

#include "engine/core/Log.h"

void AdsManager::awake() {
    if (Ins && Ins.get() != this) {
        engine().destroyImmediate(gameObject());
        return;
    }
    Ins = rs::Ref<AdsManager>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void AdsManager::onDestroy() {
    if (Ins.get() == this) Ins.reset();
}

void AdsManager::ShowInterstitial(const std::string&, std::function<void()> OnFinish) {
    if (OnFinish) OnFinish();
}

void AdsManager::ShowRewardedAd(const std::string& nameEvent, std::function<void()>, std::function<void()> OnFail) {
    rs::log::info("rewarded video \"" + nameEvent + "\" is not available");
    if (OnFail) OnFail();
}

void AdsManager::ShowBanner(bool isCollapsible) {
    ++bannerRequests;
    lastBannerCollapsible = isCollapsible;
}
