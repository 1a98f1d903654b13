#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/services/Analytics.h"

// One operation per analytics event; names, parameter names and their order are the wire format.
class AnalyticsManager : public rs::Component {
public:
    inline static rs::Ref<AnalyticsManager> Ins;

    bool analyticsReady = false;
    bool analyticsIniting = true;
    bool is_remote_config_done = false;
    bool is_remote_config_success = false;
    // Debug builds send no game events (impression and attribution events go out regardless).
#ifdef RS_DEBUG_BUILD
    bool isDebugBuild = true;
#else
    bool isDebugBuild = false;
#endif

    void awake() override;
    void start() override;
    void onDestroy() override;

    void level_start(const std::string& nameGame);
    void level_complete(const std::string& nameGame, int timeplayed);
    void level_fail(const std::string& nameGame, int failcount);
    void check_point_start(int check_point);
    void check_point_end(int check_point);
    void start_loading();
    void end_loading(double duration);
    // Rewarded-button events, sent just before the button asks for its video.
    void ads_reward_show_gold() { send("ads_reward_show_gold", {}); }
    void ads_reward_show_tinkerbell() { send("ads_reward_show_tinkerbell", {}); }
    void ads_reward_show_shield() { send("ads_reward_show_shield", {}); }
    void ads_reward_show_sticker() { send("ads_reward_show_sticker", {}); }
    void ads_reward_show_gate() { send("ads_reward_show_gate", {}); }
    void ads_reward_show_xmoney() { send("ads_reward_show_xmoney", {}); }
    void ads_reward_show_increase() { send("ads_reward_show_increase", {}); }
    void ads_reward_show_key() { send("ads_reward_show_key", {}); }
    void ads_reward_show_wings() { send("ads_reward_show_wings", {}); }
    void ads_reward_show_portal() { send("ads_reward_show_portal", {}); }
    void ads_reward_show_decor_item() { send("ads_reward_show_decor_item", {}); }
    void ads_reward_show_character(const std::string& character) { send("ads_reward_show_character", {{"character", character}}); }
    void ads_reward_show_win() { send("ads_reward_show_win", {}); }
    void ads_reward_show_sell(int carValue) { send("ads_reward_show_sell", {{"car value", int64_t{carValue}}}); }
    void ads_reward_show_buy(int carValue) { send("ads_reward_show_buy", {{"car value", int64_t{carValue}}}); }

    void fetch(std::function<void(bool)> completionHandler);
    void RefrectProperties();

    // The event name of a checkpoint: the prefix, then the level with two digits below 10.
    static std::string CheckpointName(const std::string& prefix, int level);

private:
    void send(const std::string& name, const std::vector<rs::EventParam>& params);
    rs::AnalyticsService& service();
};
