/*
 * Sends the game's events to the analytics service and copies remote configuration into the ad
 * gateway's public settings. start() waits for the dependency check, then fetch() gets and
 * activates the configuration, waits for AdsManager::Ins and calls RefrectProperties(). The event
 * methods run apart from that chain and meet in send(). One instance holds Ins and survives scene
 * changes; a later one destroys itself in awake().
 */
#include "game/services/AnalyticsManager.h"

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/services/AdsManager.h"

void AnalyticsManager::awake() {
    if (Ins && Ins.get() != this) {
        engine().destroyImmediate(gameObject());
        return;
    }
    Ins = rs::Ref<AnalyticsManager>(this);
    // It sits in the boot scene so the very first boot can report "start_loading", and outlives it.
    engine().dontDestroyOnLoad(gameObject());
}

void AnalyticsManager::onDestroy() {
    if (Ins.get() == this) Ins.reset();
}

rs::AnalyticsService& AnalyticsManager::service() { return engine().system<rs::Services>().analytics(); }

void AnalyticsManager::start() {
    service().checkDependencies([this](bool available, const std::string& status) {
        analyticsIniting = false;
        if (available)
            analyticsReady = true;
        else
            rs::log::error("analytics dependencies unavailable: " + status);
    });
    // The wait ends on analyticsIniting, not analyticsReady, so a failed check also gets out of it
    // and reaches the error branch.
    rs::Ref<AnalyticsManager> self(this);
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

// completionHandler may be empty. It gets false on a failed fetch and true after the settings are
// applied; if this component is destroyed first, it isn't called at all.
void AnalyticsManager::fetch(std::function<void(bool)> completionHandler) {
    rs::Services& services = engine().system<rs::Services>();
    rs::Ref<AnalyticsManager> self(this);
    services.remoteConfig().fetch(0, [self, completionHandler, &services](bool ok) {
        if (!self) return;
        // Set for success and failure alike. is_remote_config_success follows only once the values
        // have been copied, so done without success can also mean the gateway is still awaited.
        self->is_remote_config_done = true;
        if (!ok) {
            rs::log::warning("remote configuration fetch failed");
            self->is_remote_config_success = false;
            if (completionHandler) completionHandler(false);
            return;
        }
        rs::log::info("remote configuration fetch completed");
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
    // The field's current value is passed as the default, so the initial values in AdsManager
    // double as the built-in configuration.
    ads->AOA_FirstOpen = rc.getBool("AOA_FirstOpen", ads->AOA_FirstOpen);
    ads->AOA_SessionStart = rc.getBool("AOA_SessionStart", ads->AOA_SessionStart);
    ads->AOA_SwitchApps = rc.getBool("AOA_SwitchApps", ads->AOA_SwitchApps);
    ads->AOA_SwitchApps_Seconds = rc.getLong("AOA_SwitchApps_Seconds", ads->AOA_SwitchApps_Seconds);
    ads->Ads_Level = static_cast<int>(rc.getLong("Ads_Level", ads->Ads_Level));
    // These float settings travel as whole numbers: a current 15.5 would be passed as 15.
    ads->timeWatchAds = static_cast<float>(rc.getLong("timeWatchAds", static_cast<int64_t>(ads->timeWatchAds)));
    ads->timeWatchAdsInter =
        static_cast<float>(rc.getLong("timeWatchAdsInter", static_cast<int64_t>(ads->timeWatchAdsInter)));
    ads->Ads_Ingame_Capping = static_cast<int>(rc.getLong("Ads_Ingame_Capping", ads->Ads_Ingame_Capping));
    ads->Ads_Showroom_Capping = static_cast<int>(rc.getLong("Ads_Showroom_Capping", ads->Ads_Showroom_Capping));
    ads->Collapsible_Level = static_cast<int>(rc.getLong("Collapsible_Level", ads->Collapsible_Level));
    ads->IsAppReview = rc.getBool("IsAppReview", ads->IsAppReview);
    is_remote_config_success = true;
    rs::log::info("FETCH COMPLETE " + std::to_string(ads->Ads_Level));
}

void AnalyticsManager::send(const std::string& name, const std::vector<rs::EventParam>& params) {
    // analyticsReady isn't consulted, so an event raised while the dependency check is pending
    // still goes to the service.
    if (isDebugBuild) return;
    service().logEvent(name, params);
}

std::string AnalyticsManager::CheckpointName(const std::string& prefix, int level) {
    // Level 7 with prefix "check_point_end_" gives "check_point_end_07"; 12 and 100 are appended
    // as they are, and a negative level isn't padded.
    return level < 10 && level >= 0 ? prefix + "0" + std::to_string(level) : prefix + std::to_string(level);
}

void AnalyticsManager::level_start(const std::string& nameGame) { send("level_start", {{"level", nameGame}}); }

void AnalyticsManager::level_complete(const std::string& nameGame, int timeplayed) {
    // timeplayed goes out as text, unlike end_loading's duration, which stays a number.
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
