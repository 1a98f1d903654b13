#pragma once
#include <functional>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/services/AdNetwork.h"

// Wraps the primary mediation service: interstitials with their capping and back-fill, rewarded
// videos and their callbacks, the bottom banner and the MREC, and the revenue of every ad.
class PrimaryAdsManager : public rs::Component {
public:
    inline static rs::Ref<PrimaryAdsManager> Ins;

    std::function<void()> OnRewardAds_Finish;
    std::function<void()> OnRewardAds_Fail;
    std::function<void()> OnInter_Finish;
    bool isBannerShowing = false;
    bool isVideoLoaded = false;
    bool recieveReward = false;
    bool showingVideoAds = false;
    bool isIOS = false;
    bool isShowMRECsAds = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    std::string _rewardPlacement;

    // Configuration, from the scene: the service's key and the two platforms' ad units.
    std::string sdkKey;
    std::string interstitialId = "primary-interstitial", rewardedId = "primary-rewarded",
                bannerId = "primary-banner", mrecId = "primary-mrec";
    std::string interstitialIdIOS = "primary-interstitial-ios", rewardedIdIOS = "primary-rewarded-ios",
                bannerIdIOS = "primary-banner-ios", mrecIdIOS = "primary-mrec-ios";

    static void describe(rs::FieldList<PrimaryAdsManager>& f);

    void awake() override;
    void onDestroy() override;

    void Setup(std::function<void()> task);
    void ShowInterstitial(const std::string& placement, std::function<void()> OnFinish);
    void LoadInterstitial();
    bool IsLoadInterstitial() const;
    bool ShowRewardedAd(const std::string& placement, std::function<void()> OnFinish, std::function<void()> OnFail);
    bool isRewardedVideoAvailable() const;
    void LoadRewardedAd();
    void ShowBanner();
    void HideBanner();
    void ReShowBanner();
    void ShowMRECsAds(rs::AdPosition position);
    void HideMRECsAds();

    const std::string& InterstitialUnit() const { return isIOS ? interstitialIdIOS : interstitialId; }
    const std::string& RewardedUnit() const { return isIOS ? rewardedIdIOS : rewardedId; }
    const std::string& BannerUnit() const { return isIOS ? bannerIdIOS : bannerId; }
    const std::string& MrecUnit() const { return isIOS ? mrecIdIOS : mrecId; }

    // A failed load is asked for again after 2^min(4, attempts) seconds.
    static double RetryDelay(int attempts);

private:
    rs::AdNetwork& network();
    bool online();
    void setupInterstitial();
    void setupRewarded();
    void setupBanner();
    void setupMrec();
    void retry(int attempts, std::function<void()> load);
    void reportRevenue(const rs::AdInfo& info, const char* format);
};
