#pragma once

// Install-attribution events. They are sent in every build, debug builds included; each but
// af_rewarded_api_called goes out with its analytics event (AnalyticsManager sends that pair).
class AttributionEventRegister {
public:
    static void af_inters_ad_eligible();
    static void af_inters_api_called();
    static void af_inters_displayed();
    static void af_rewarded_ad_eligible();
    static void af_rewarded_api_called();  // a rewarded video finished loading
    static void af_rewarded_displayed();
    static void af_rewarded_ad_completed();
};
