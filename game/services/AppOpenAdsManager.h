#pragma once
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

namespace rs {
class AdNetwork;
}

// The app-open ad (at launch and on a return to the game) and the secondary service's bottom
// banner, requested collapsible or plain.
class AppOpenAdsManager : public rs::Component {
public:
    inline static rs::Ref<AppOpenAdsManager> Instance;
    // An app-open ad needs this long since the last video and the last interstitial.
    static constexpr float kCappingSeconds = 15;
    static constexpr float kShowingHoldSeconds = 3;

    bool ad = false;  // a loaded, not yet shown app-open ad is held
    bool isShowingAd = false;
    double switchAppsTime = 0;
    bool dropAOA = false;
    rs::Scheduler::Handle i_ShowAOA;
    bool _isLoading = false;
    int _timeLoad = 0;
    std::string primaryAOAId = "primary-app-open";
    std::string _adUnitId = "secondary-banner";
    std::string AD_UNIT_ID = "secondary-app-open";
    bool _bannerView = false;  // a secondary banner exists
    bool isBannerCollapsible = false;
    bool isDoneCollaps = false;
    bool isLoadFail = true;
    int loadFailNum = 0;
    bool isBannerShowing = true;

    static void describe(rs::FieldList<AppOpenAdsManager>& f);

    void awake() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    void Setup();
    void ShowAOA();
    void DropShowAOA();
    void LoadAd();
    void ShowAdIfAvailable();
    bool IsAdAvailable() const { return ad; }
    void ShowPrimaryAOAIfReady();
    void SetupPrimaryAOA();
    void LoadCBAd(bool isCollapsible);
    void CreateBannerView(bool isCollapsible);
    void DestroyBannerView();
    void ShowBanner(bool isOn);
    void ShowNormAdsIfNotCollaps() {}

private:
    rs::AdNetwork& network();
    rs::AdNetwork& primary();
    void attachAppOpenEvents();
    // Request ids draw from their own source, so banners never shift the game's random sequence.
    rs::Random guidRandom_{0xc011ab5e};
    bool primaryAOAReady_ = false;
    bool primaryAOASubscribed_ = false;
};
