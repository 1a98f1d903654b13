#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

// The ad gateway: every rewarded video, interstitial, banner, medium rectangle and app-open ad of
// the game is asked for here. It runs the ads' start-up sequence, keeps the two capping timers and
// owns the panel that swallows touches while an ad opens.
class AdsManager : public rs::Component {
public:
    inline static rs::Ref<AdsManager> Ins;
    inline static bool isNoAds = false;

    // The start-up sequence's durations and factors.
    static constexpr double kStartupTimeScale = 0.192;
    static constexpr double kRemoteConfigAllowance = 2.0;   // scaled seconds
    static constexpr double kPrimaryInitAllowance = 2.478;  // real seconds
    static constexpr double kBlockUnlockSeconds = 2.0;      // real seconds
    static constexpr int kMarker = 2710;

    int timeInstall = 0;
    int timeLastOpen = 0;
    int daysPlayed = 0;
    int dayLastOpen = 0;
    bool isMkt = false;
    bool canShowAds = true;
    float timeWatchAds = 15;
    float timeWatchAdsInter = 15;
    float AOAWaitTime = 5;
    rs::Ref<rs::GameObject> panelBlockControl;
    rs::Ref<rs::GameObject> collapsibleBlockObject;
    bool AOA_FirstOpen = true;
    bool AOA_SessionStart = true;
    bool AOA_SwitchApps = false;
    int64_t AOA_SwitchApps_Seconds = 0;
    float _timeWatchAds = 0;
    float _timeWatchAdsInter = 0;
    bool _isAdsSetupDone = false;
    bool IsPrimaryInitialize = false;
    bool IsRussia = false;
    int Ads_Level = 1;
    int Ads_Ingame_Capping = 25;
    int Ads_Showroom_Capping = 20;
    int Collapsible_Level = 0;
    bool IsAppReview = false;

    static void describe(rs::FieldList<AdsManager>& f);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // `OnFinish` runs exactly once: after the ad closes, or at once when none is shown.
    void ShowInterstitial(const std::string& placement, std::function<void()> OnFinish);
    // `OnFinish` when the video was watched to its reward and closed; `OnFail` when it was not
    // available, failed or was closed early.
    void ShowRewardedAd(const std::string& nameEvent, std::function<void()> OnFinish, std::function<void()> OnFail);
    void ShowBanner(bool isCollapsible);
    void HideBanner();
    void ShowMREC();
    void HideMREC();
    void ShowAOA();
    void ShowAOAPro();
    void DropAOA();

    void BlockControl();
    void BlockControlAOA(float time);
    void UnlockControl();
    void SetBlockPanel(bool isOn);

    // The start-up sequence has reached its end.
    bool startupDone() const { return step_ == Step::Done; }

private:
    enum class Step { Country, WaitManagers, WaitRemote, WaitPrimary, Done };
    void readCounters();
    void setStartupTimeScale(double scale);
    void requestCountry();
    void startConsent();
    void finishStartup();

    Step step_ = Step::Country;
    bool countryDone_ = false;
    bool remoteAllowanceOver_ = false;
    std::vector<rs::Scheduler::Handle> unlocks_;
};

// Steps every ad wrapper shares.
namespace ads {
// The log texts' spelling of a flag.
inline const char* truth(bool b) { return b ? "True" : "False"; }
inline void unlock() {
    if (AdsManager* gateway = AdsManager::Ins.get()) gateway->UnlockControl();
}
}  // namespace ads
