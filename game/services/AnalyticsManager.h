#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/Analytics.h"
#include "game/services/ImpressionData.h"

namespace rs {
class Services;
}

// Starts the analytics service, reads the remote configuration into the ad gateway, and offers one
// operation per analytics event; names, parameter names and their order are the wire format.
class AnalyticsManager : public rs::Component {
public:
    inline static rs::Ref<AnalyticsManager> Ins;

    bool analyticsReady = false;
    bool analyticsIniting = true;
    bool is_remote_config_done = false;
    bool is_remote_config_success = false;
    // Debug builds send no game events; impressions and attribution events go out regardless.
#ifdef RS_DEBUG_BUILD
    bool isDebugBuild = true;
#else
    bool isDebugBuild = false;
#endif

    void awake() override;
    void start() override;
    void onDestroy() override;

    // --- Levels and loading -------------------------------------------------------------------
    void level_start(const std::string& nameGame);
    void level_complete(const std::string& nameGame, int timeplayed);
    void level_fail(const std::string& nameGame, int failcount);
    void check_point_start(int check_point);
    void check_point_end(int check_point);
    void start_loading();
    void end_loading(double duration);

    // --- Interstitials and rewarded videos, for the ad gateway and its wrappers -----------------
    // Each one that has an attribution pair sends it too (in every build).
    void ads_inter_click();                        // + af_inters_ad_eligible
    void ads_inter_load();                         // + af_inters_api_called
    void ads_inter_show();                         // + af_inters_displayed
    void ads_inter_fail(const std::string& errormsg);  // "Load Fail: ..." or "Display Fail: ..."
    void ads_inter_missing(const std::string& placement);
    void ads_inter_show_placement(const std::string& placement);
    void ads_reward_click(const std::string& placement);     // + af_rewarded_ad_eligible
    void ads_reward_show(const std::string& placement);      // + af_rewarded_displayed
    void ads_reward_complete(const std::string& placement);  // + af_rewarded_ad_completed
    void ads_reward_fail(const std::string& placement, const std::string& errormsg);
    // "ad_revenue_pain", then the same revenue to the attribution service.
    void ADS_RevenuePain(const ImpressionData& data);
    // "ad_impression_qor" then "ad_impression": any primary-service ad that earned revenue. Sent in
    // every build, as the primary service's wrapper does.
    void ad_impression(const ImpressionData& data);

    // --- Rewarded buttons, sent just before the button asks for its video ------------------------
    void ads_reward_show_character(const std::string& character) { send("ads_reward_show_character", {{"character", character}}); }
    void ads_reward_show_gold() { send("ads_reward_show_gold", {}); }
    void ads_reward_show_sell(int carValue) { send("ads_reward_show_sell", {{"car value", std::to_string(carValue)}}); }
    void ads_reward_show_buy(int carValue) { send("ads_reward_show_buy", {{"car value", std::to_string(carValue)}}); }
    void ads_reward_show_increase() { send("ads_reward_show_increase", {}); }
    void ads_reward_show_sticker() { send("ads_reward_show_sticker", {}); }
    void ads_reward_show_win() { send("ads_reward_show_win", {}); }
    void ads_reward_show_xmoney() { send("ads_reward_show_xmoney", {}); }
    void ads_reward_show_key() { send("ads_reward_show_key", {}); }
    void ads_reward_show_tinkerbell() { send("ads_reward_show_tinkerbell", {}); }
    void ads_reward_show_wings() { send("ads_reward_show_wings", {}); }
    void ads_reward_show_portal() { send("ads_reward_show_portal", {}); }
    void ads_reward_show_shield() { send("ads_reward_show_shield", {}); }
    void ads_reward_show_gate() { send("ads_reward_show_gate", {}); }
    void ads_reward_show_decor_item() { send("ads_reward_show_decor_item", {}); }

    // --- User properties -----------------------------------------------------------------------
    // Once the service is ready: "retent_type" (whole days since install) and "days_played".
    void OnSetUserProperty();
    void OnSetProperty(const std::string& key, const std::string& value);

    // --- Remote configuration ------------------------------------------------------------------
    void fetch(std::function<void(bool)> completionHandler);
    // Reads every remote key, in order, into the ad gateway; a bad value stops the reading there.
    void RefrectProperties();

    // The event name of a checkpoint: the prefix, then the level with two digits below 10.
    static std::string CheckpointName(const std::string& prefix, int level);

private:
    void fetchNow(rs::Services& services, rs::Ref<AnalyticsManager> self, std::function<void(bool)> completionHandler);
    void send(const std::string& name, const std::vector<rs::EventParam>& params);
    rs::AnalyticsService& service();
};
