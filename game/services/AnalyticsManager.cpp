/*
 * Brings up analytics, fetches the remote configuration into AdsManager, and turns the game's
 * calls into named events. start() leads through a dependency check to fetch(), and from there to
 * RefrectProperties() once AdsManager exists. AdsManager's start-up polls is_remote_config_done,
 * so that flag has to turn true on success and failure alike. Game events pass through send(),
 * which debug builds silence, while some ad events also go to attribution or straight to the
 * service. Exceptions while starting or configuring are caught and logged, so the game can carry
 * on without the service.
 */
#include "game/services/AnalyticsManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/services/AdsManager.h"
#include "game/services/AttributionEventRegister.h"

namespace {

// A remote 64-bit value bound for a 32-bit field.
int narrow(const char* key, int64_t value) {
    // Throws instead of cutting the value down: 3000000000 is above the 32-bit maximum of
    // 2147483647 and would otherwise turn into an unrelated number. RefrectProperties() catches
    // the error and stops there.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw rs::RemoteValueError("remote key \"" + std::string(key) + "\": " + std::to_string(value) +
                                   " does not fit a 32-bit field");
    return static_cast<int>(value);
}

std::string lowerCase(std::string s) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The shortest decimal text that reads back as the same number.
std::string decimal(double v) {
    char text[32];
    // Small revenues keep their digits this way: 0.0000004 becomes "4e-07", where std::to_string
    // would give "0.000000". The text may therefore contain an exponent. The buffer is ample, as
    // the shortest form of a double needs at most 24 characters.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::to_string(v);
}

}  // namespace

void AnalyticsManager::awake() {
    // A later copy removes itself and leaves Ins alone, so flags such as is_remote_config_done
    // stay with the instance that others already poll.
    if (Ins && Ins.get() != this) {
        engine().destroyImmediate(gameObject());
        return;
    }
    Ins = rs::Ref<AnalyticsManager>(this);
    // It sits in the boot scene so the very first boot can report "start_loading", and outlives it.
    engine().dontDestroyOnLoad(gameObject());
}

void AnalyticsManager::onDestroy() {
    // The check keeps a duplicate's destruction from clearing the reference to the live instance.
    if (Ins.get() == this) Ins.reset();
}

rs::AnalyticsService& AnalyticsManager::service() { return engine().system<rs::Services>().analytics(); }

void AnalyticsManager::start() {
    rs::Ref<AnalyticsManager> self(this);
    try {
        service().checkDependencies([self](bool available, const std::string& status) {
            if (!self) return;
            // analyticsIniting says whether the check is still running, analyticsReady how it
            // ended. The first is cleared for either result, since the wait below depends on it.
            self->analyticsIniting = false;
            if (available)
                self->analyticsReady = true;
            else
                rs::log::error("analytics dependencies unavailable: " + status);
        });
    } catch (const std::exception& e) {
        // A throw means the callback may never come, so the flag is cleared here as well; the wait
        // below then ends and logs the failed start.
        analyticsIniting = false;
        rs::log::error(std::string("the analytics service could not be initialised: ") + e.what());
    }
    // The rest of start-up is left to the scheduler, so it does not depend on whether the
    // dependency check answers at once or some frames later.
    engine().scheduler().when(
        gameObject(), [self] { return self && !self->analyticsIniting; },
        [self] {
            if (!self) return;
            if (self->analyticsReady) {
                self->service().setLogLevelDebug();
                self->fetch([](bool) {});
            } else {
                rs::log::error("the analytics service failed to start");
            }
        });
}

void AnalyticsManager::fetch(std::function<void(bool)> completionHandler) {
    rs::Services& services = engine().system<rs::Services>();
    rs::Ref<AnalyticsManager> self(this);
    try {
        fetchNow(services, self, completionHandler);
    } catch (const std::exception& e) {
        // Ends AdsManager's wait for the configuration even though no request went out; it then
        // goes on with the values it has.
        is_remote_config_done = true;
        rs::log::error(std::string("the remote configuration fetch could not start: ") + e.what());
    }
}

void AnalyticsManager::fetchNow(rs::Services& services, rs::Ref<AnalyticsManager> self,
                                std::function<void(bool)> completionHandler) {
    services.remoteConfig().fetch(0, [self, completionHandler, &services](bool ok) {
        if (!self) return;
        // Means finished, not succeeded, so it is set before the result is looked at. After a good
        // fetch the values may still not be in AdsManager, because copying waits for that manager
        // to exist; is_remote_config_success turns true only after the copy.
        self->is_remote_config_done = true;
        if (!ok) {
            rs::log::warning("remote configuration fetch failed");
            self->is_remote_config_success = false;
            if (completionHandler) completionHandler(false);
            return;
        }
        rs::log::info("remote configuration fetch completed");
        // The fetched values are activated before the wait begins, so RefrectProperties() reads
        // them after activation however long AdsManager takes to appear.
        services.remoteConfig().activate();
        // The ad gateway lives in the managers' scene, which may still be loading.
        self->engine().scheduler().when(
            self->gameObject(), [] { return static_cast<bool>(AdsManager::Ins); },
            [self, completionHandler] {
                if (!self) return;
                self->RefrectProperties();
                if (completionHandler) completionHandler(true);
            });
    });
}

void AnalyticsManager::RefrectProperties() {
    AdsManager* ads = AdsManager::Ins.get();
    if (!ads) {
        rs::log::error("Error RefrectProperties: no ad gateway");
        return;
    }
    const rs::RemoteConfigService& rc = engine().system<rs::Services>().remoteConfig();
    try {
        // Each read passes the field's present value as its default, so a key the configuration
        // lacks leaves the field as it was. The order matters when one read throws, since the
        // fields above it are already changed.
        ads->AOA_FirstOpen = rc.getBool("AOA_FirstOpen", ads->AOA_FirstOpen);
        ads->AOA_SessionStart = rc.getBool("AOA_SessionStart", ads->AOA_SessionStart);
        ads->AOA_SwitchApps = rc.getBool("AOA_SwitchApps", ads->AOA_SwitchApps);
        ads->AOA_SwitchApps_Seconds = rc.getLong("AOA_SwitchApps_Seconds", ads->AOA_SwitchApps_Seconds);
        ads->Ads_Level = narrow("Ads_Level", rc.getLong("Ads_Level", ads->Ads_Level));
        ads->timeWatchAds = static_cast<float>(rc.getLong("timeWatchAds", static_cast<int64_t>(ads->timeWatchAds)));
        ads->timeWatchAdsInter =
            static_cast<float>(rc.getLong("timeWatchAdsInter", static_cast<int64_t>(ads->timeWatchAdsInter)));
        ads->Ads_Ingame_Capping = narrow("Ads_Ingame_Capping", rc.getLong("Ads_Ingame_Capping", ads->Ads_Ingame_Capping));
        ads->Ads_Showroom_Capping =
            narrow("Ads_Showroom_Capping", rc.getLong("Ads_Showroom_Capping", ads->Ads_Showroom_Capping));
        ads->Collapsible_Level = narrow("Collapsible_Level", rc.getLong("Collapsible_Level", ads->Collapsible_Level));
        ads->IsAppReview = rc.getBool("IsAppReview", ads->IsAppReview);
    } catch (const std::exception& e) {
        // The keys read so far keep their new values; this one and the rest keep theirs.
        rs::log::error(std::string("Error RefrectProperties: ") + e.what());
        return;
    }
    // Reached only when the reads above all went through; an early stop leaves the flag as it was.
    is_remote_config_success = true;
    rs::log::info("FETCH COMPLETE " + std::to_string(ads->Ads_Level));
}

void AnalyticsManager::send(const std::string& name, const std::vector<rs::EventParam>& params) {
    // The one gate for debug builds. Code that must report from them calls service() directly, as
    // ad_impression() does, or makes its attribution call after send() has returned.
    if (isDebugBuild) return;
    service().logEvent(name, params);
}

std::string AnalyticsManager::CheckpointName(const std::string& prefix, int level) {
    // Levels 0 to 9 get a leading zero: 7 with "check_point_start_" gives "check_point_start_07",
    // while 12 gives "check_point_start_12". Negative levels are left unpadded, so -3 ends in
    // "-3".
    return level < 10 && level >= 0 ? prefix + "0" + std::to_string(level) : prefix + std::to_string(level);
}

void AnalyticsManager::level_start(const std::string& nameGame) { send("level_start", {{"level", nameGame}}); }

void AnalyticsManager::level_complete(const std::string& nameGame, int timeplayed) {
    // Counts go out as text, unlike the duration in end_loading(), which is sent as a number.
    // Changing either changes the parameter's type for whoever reads the events.
    send("level_complete", {{"level", nameGame}, {"timeplayed", std::to_string(timeplayed)}});
}

void AnalyticsManager::level_fail(const std::string& nameGame, int failcount) {
    send("level_fail", {{"level", nameGame}, {"failcount", std::to_string(failcount)}});
}

void AnalyticsManager::check_point_start(int check_point) {
    send(CheckpointName("check_point_start_", check_point), {});
}

void AnalyticsManager::check_point_end(int check_point) { send(CheckpointName("check_point_end_", check_point), {}); }

void AnalyticsManager::start_loading() { send("start_loading", {}); }

void AnalyticsManager::end_loading(double duration) { send("end_loading", {{"duration", duration}}); }

// --- Interstitials and rewarded videos ------------------------------------------------------------

void AnalyticsManager::ads_inter_click() {
    send("ads_inter_click", {});
    AttributionEventRegister::af_inters_ad_eligible();
}

void AnalyticsManager::ads_inter_load() {
    send("ads_inter_load", {});
    AttributionEventRegister::af_inters_api_called();
}

void AnalyticsManager::ads_inter_show() {
    send("ads_inter_show", {});
    AttributionEventRegister::af_inters_displayed();
}

void AnalyticsManager::ads_inter_fail(const std::string& errormsg) { send("ads_inter_fail", {{"errormsg", errormsg}}); }

// The parameter's name is spelled as the dashboards expect it.
void AnalyticsManager::ads_inter_missing(const std::string& placement) {
    send("ads_inter_missing", {{"placemetn", placement}});
}

void AnalyticsManager::ads_inter_show_placement(const std::string& placement) {
    send("ads_inter_show_placement", {{"placement", placement}});
}

void AnalyticsManager::ads_reward_click(const std::string& placement) {
    send("ads_reward_click", {{"placement", placement}});
    AttributionEventRegister::af_rewarded_ad_eligible();
}

void AnalyticsManager::ads_reward_show(const std::string& placement) {
    send("ads_reward_show", {{"placement", placement}});
    AttributionEventRegister::af_rewarded_displayed();
}

void AnalyticsManager::ads_reward_complete(const std::string& placement) {
    send("ads_reward_complete", {{"placement", placement}});
    AttributionEventRegister::af_rewarded_ad_completed();
}

void AnalyticsManager::ads_reward_fail(const std::string& placement, const std::string& errormsg) {
    send("ads_reward_fail", {{"placement", placement}, {"errormsg", errormsg}});
}

void AnalyticsManager::ADS_RevenuePain(const ImpressionData& data) {
    // Returns before both sends, so in a debug build the attribution service gets no revenue
    // either, unlike the paired ad events above.
    if (isDebugBuild) return;
    // The event parameters carry the lower-case name, while logAdRevenue() below receives the
    // constant as it is spelled. ad_impression() also uses the original spelling.
    const std::string platform = lowerCase(kPrimaryMediationName);
    send("ad_revenue_pain", {{"ad_platform", platform},
                             {"ad_source", data.NetworkName},
                             {"ad_unit_name", data.AdUnitIdentifier},
                             {"currency", std::string("USD")},
                             {"value", data.Revenue},
                             {"placement", data.Placement},
                             {"country_code", data.CountryCode},
                             {"ad_format", data.AdFormat}});
    // The currency is fixed to "USD" and nothing is converted, so data.Revenue has to be in
    // dollars already. The attribution parameters repeat those of the event, with the revenue as
    // text from decimal() instead of a number.
    try {
        engine().system<rs::Services>().attribution().logAdRevenue(
            data.NetworkName, kPrimaryMediationName, data.Revenue, "USD",
            {{"ad_platform", platform},
             {"ad_source", data.NetworkName},
             {"ad_unit_name", data.AdUnitIdentifier},
             {"currency", "USD"},
             {"value", decimal(data.Revenue)},
             {"placement", data.Placement},
             {"country_code", data.CountryCode},
             {"ad_format", data.AdFormat}});
    } catch (...) {
        // The analytics event went out; the attribution service's trouble stays its own.
    }
}

void AnalyticsManager::ad_impression(const ImpressionData& data) {
    // Built once and sent under two names, so both events carry identical values in the same
    // order.
    const std::vector<rs::EventParam> params = {{"ad_platform", std::string(kPrimaryMediationName)},
                                                {"ad_source", data.NetworkName},
                                                {"ad_unit_name", data.AdUnitIdentifier},
                                                {"ad_format", data.AdFormat},
                                                {"value", data.Revenue},
                                                {"currency", std::string("USD")}};
    service().logEvent("ad_impression_qor", params);
    service().logEvent("ad_impression", params);
}

// --- User properties ------------------------------------------------------------------------------

void AnalyticsManager::OnSetUserProperty() {
    rs::Ref<AnalyticsManager> self(this);
    // May be called before the service is up: the work waits for analyticsReady. If the service
    // failed to start, that flag stays false and nothing is sent.
    engine().scheduler().when(
        gameObject(), [self] { return self && self->analyticsReady; },
        [self] {
            if (!self || self->isDebugBuild) return;
            try {
                const AdsManager* ads = AdsManager::Ins.get();
                // Thrown so that a missing manager is logged by the same handler as other failures
                // here.
                if (!ads) throw std::runtime_error("no ad gateway");
                // Counts full 86400-second spans since install: a difference of 260000 seconds
                // gives 3. It can differ from days_played, which counts changes of day: install at
                // second 86000 and open at 90000 gives 0 here but 1 there. The subtraction is done
                // in 64 bits so it cannot overflow. AdsManager::start() must have run first, as it
                // fills these fields.
                self->OnSetProperty("retent_type", std::to_string((int64_t{ads->timeLastOpen} - ads->timeInstall) / 86400));
                self->OnSetProperty("days_played", std::to_string(ads->daysPlayed));
            } catch (const std::exception& e) {
                rs::log::error(std::string("the user properties could not be set: ") + e.what());
            }
        });
}

void AnalyticsManager::OnSetProperty(const std::string& key, const std::string& value) {
    // Catches its own errors, so a property that fails does not keep OnSetUserProperty() from
    // setting the next one.
    try {
        service().setUserProperty(key, value);
    } catch (const std::exception& e) {
        rs::log::error("the user property " + key + " could not be set: " + e.what());
    }
}
