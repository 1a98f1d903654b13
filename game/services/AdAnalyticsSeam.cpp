/*
 * Sends ad events to the engine's analytics and attribution services. Each public function looks
 * the services up at the time of the call and does nothing when there is no engine or no Services
 * system, so callers need no check of their own. No state is kept between calls.
 */
#include "game/services/AdAnalyticsSeam.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/services/Services.h"
#include "game/services/AnalyticsManager.h"

namespace {
// The primary mediation service's own name, as its dashboards spell it.
constexpr const char* kPlatformLower = "primary";
// The capitalised form goes into the impression events and the platform argument of logAdRevenue;
// the parameter lists built in revenue() carry the lower-case one.
constexpr const char* kPlatform = "Primary";

rs::Services* services() {
    return rs::Engine::hasCurrent() ? rs::Engine::current().findSystem<rs::Services>() : nullptr;
}
// True also when no AnalyticsManager exists; only its debug-build flag holds events back. event()
// and revenue() ask this first, attribution() and impression() do not.
bool gameEventsSent() {
    const AnalyticsManager* a = AnalyticsManager::Ins.get();
    return !a || !a->isDebugBuild;
}
}  // namespace

namespace AdAnalyticsSeam {

void event(const std::string& name, const std::vector<rs::EventParam>& params) {
    rs::Services* s = services();
    if (s && gameEventsSent()) s->analytics().logEvent(name, params);
}

void attribution(const std::string& name) {
    if (rs::Services* s = services()) s->attribution().logEvent(name, {});
}

void revenue(const AdImpressionSeam& d) {
    rs::Services* s = services();
    if (!s || !gameEventsSent()) return;
    s->analytics().logEvent("ad_revenue_pain", {{"ad_platform", std::string(kPlatformLower)},
                                                {"ad_source", d.NetworkName},
                                                {"ad_unit_name", d.AdUnitIdentifier},
                                                {"currency", std::string("USD")},
                                                {"value", d.Revenue},
                                                {"placement", d.Placement},
                                                {"country_code", d.CountryCode},
                                                {"ad_format", d.AdFormat}});
    // The same eight fields as above, as text for the attribution service. A floating-point amount
    // is written with six decimals, so 0.0123456 becomes "0.012346" here, while the unrounded
    // amount travels as its own argument below.
    const std::map<std::string, std::string> values{{"ad_platform", kPlatformLower}, {"ad_source", d.NetworkName},
                                                    {"ad_unit_name", d.AdUnitIdentifier}, {"currency", "USD"},
                                                    {"value", std::to_string(d.Revenue)}, {"placement", d.Placement},
                                                    {"country_code", d.CountryCode}, {"ad_format", d.AdFormat}};
    s->attribution().logAdRevenue(d.NetworkName, kPlatform, d.Revenue, "USD", values);
}

void impression(const std::string& network, const std::string& unit, const std::string& format, double revenue) {
    rs::Services* s = services();
    if (!s) return;
    const std::vector<rs::EventParam> params{{"ad_platform", std::string(kPlatform)}, {"ad_source", network},
                                             {"ad_unit_name", unit}, {"ad_format", format},
                                             {"value", revenue}, {"currency", std::string("USD")}};
    // One parameter list serves both event names, so a change to it reaches both.
    s->analytics().logEvent("ad_impression_qor", params);
    s->analytics().logEvent("ad_impression", params);
}

}  // namespace AdAnalyticsSeam
