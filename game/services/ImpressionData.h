#pragma once
#include <string>

// One ad's revenue, as the primary mediation service reports it.
struct ImpressionData {
    std::string CountryCode;       // the player's country
    std::string NetworkName;       // the ad network that served the ad
    std::string AdUnitIdentifier;
    std::string Placement;
    double Revenue = 0;            // US dollars
    std::string AdFormat;          // "interstitial", "video_reward" or "Banner"
};

// The primary mediation service's own name, with its usual capitals; revenue events name it.
inline constexpr const char* kPrimaryMediationName = "LocalMediation";
