#pragma once
// SEAM: the ad wrappers' analytics, attribution and revenue events, sent through the generic
// analytics and attribution calls until the analytics manager offers one operation per event. When
// it does, the wrappers call it and this file goes.
#include <string>
#include <vector>

#include "engine/services/Analytics.h"

// One ad's revenue, as the wrappers report it.
struct AdImpressionSeam {
    std::string CountryCode, NetworkName, AdUnitIdentifier, Placement;
    double Revenue = 0;
    std::string AdFormat;  // "interstitial", "video_reward" or "Banner"
};

namespace AdAnalyticsSeam {
// A game analytics event (not sent from debug builds).
void event(const std::string& name, const std::vector<rs::EventParam>& params = {});
// An attribution event (always sent).
void attribution(const std::string& name);
// "ad_revenue_pain" with the ad revenue to the attribution service.
void revenue(const AdImpressionSeam& data);
// "ad_impression_qor" then "ad_impression" (always sent).
void impression(const std::string& network, const std::string& unit, const std::string& format, double revenue);
}  // namespace AdAnalyticsSeam
