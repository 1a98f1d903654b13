#pragma once
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

namespace rs {
class AdNetwork;
}

// Wraps one interstitial unit of the secondary service: the back-fill used when the primary
// service has no interstitial ready.
class BackfillAdManager : public rs::Component {
public:
    inline static rs::Ref<BackfillAdManager> ins;

    std::string interID = "secondary-interstitial";
    bool interstitialAd = false;  // a loaded back-fill ad is held
    bool isAdShowed = false;
    int interstitialRetryAttempt = 0;

    static void describe(rs::FieldList<BackfillAdManager>& f) { f.field("interID", &BackfillAdManager::interID); }

    void awake() override;
    void onDestroy() override;

    void OnStartHandle();
    void LoadInterstitialAd();
    // `placement` names the request in the events log.
    bool ShowInterstitialAd(const std::string& placement = {});

private:
    rs::AdNetwork& network();
    bool online();
};
