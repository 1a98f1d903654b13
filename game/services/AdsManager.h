#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Engine.h"

namespace rs {
class AdService;
}

// The ad gateway: every rewarded video, interstitial, banner and medium rectangle of the game is
// asked for here and passed to the ad service.
class AdsManager : public rs::Component {
public:
    inline static rs::Ref<AdsManager> Ins;
    inline static bool isNoAds = false;

    int timeInstall = 0;
    int timeLastOpen = 0;
    int daysPlayed = 0;
    int dayLastOpen = 0;
    bool isMkt = false;
    bool canShowAds = true;
    float timeWatchAds = 15;
    float timeWatchAdsInter = 15;
    float AOAWaitTime = 5;
    bool AOA_FirstOpen = true;
    bool AOA_SessionStart = true;
    bool AOA_SwitchApps = false;
    int64_t AOA_SwitchApps_Seconds = 0;
    int Ads_Level = 1;
    int Ads_Ingame_Capping = 25;
    int Ads_Showroom_Capping = 20;
    int Collapsible_Level = 0;
    bool IsAppReview = false;

    int bannerRequests = 0;
    bool lastBannerCollapsible = false;

    void awake() override;
    void onDestroy() override;

    // `OnFinish` runs exactly once: after the ad closes, or at once when none is shown.
    void ShowInterstitial(const std::string& placement, std::function<void()> OnFinish);
    // `OnFinish` when the video was watched to its reward and closed; `OnFail` when it was not
    // available, failed or was closed early.
    void ShowRewardedAd(const std::string& nameEvent, std::function<void()> OnFinish, std::function<void()> OnFail);
    // The bottom banner, collapsible or plain; the medium rectangle at the bottom centre.
    void ShowBanner(bool isCollapsible);
    void HideBanner();
    void ShowMREC();
    void HideMREC();

private:
    rs::AdService& service();
};
