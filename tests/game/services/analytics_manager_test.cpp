/*
 * Runs the analytics component and the ad gateway on an engine of their own and checks two things:
 * the exact lines that reach the event log, and the gateway fields that remote config values end
 * up in. The fixture opens the log in a temporary directory, and sent() empties it on each read,
 * so a test first drains what came before and then sees only the lines of the calls it makes. The
 * remote tests write a JSON file and install it as the config service. They then let a few frames
 * run the whole start, or call fetch, activate and the reading by hand.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AttributionEventRegister.h"

namespace {

using Json = nlohmann::ordered_json;

// The analytics singleton and the ad gateway on an engine whose events go to a log of its own.
class Analytics : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's log. A directory left by a run that ended before its TearDown is cleared first.
        dir = std::filesystem::temp_directory_path() /
              ("rs_analytics_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The log is open before either component exists, so nothing they send from their creation
        // onwards can go to another file.
        services().eventLog().open((dir / "events.jsonl").string());
        analytics = &e.createGameObject("analytics").addComponent<AnalyticsManager>();
        ads = &e.createGameObject("ads").addComponent<AdsManager>();
        analytics->isDebugBuild = false;  // whatever this test binary was built as
    }
    // The engine is a member and still alive here, so its log may be open while the directory
    // goes; POSIX allows an open file to be unlinked.
    void TearDown() override { std::filesystem::remove_all(dir); }

    rs::Services& services() { return e.system<rs::Services>(); }
    // Each line without its frame and time: what was sent and how.
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            // Json is the ordered kind, so parsing and dumping keep the keys as they were written.
            // With the sorting kind the expected strings could not check the order of parameters.
            Json j = Json::parse(line);
            j.erase("frame");
            j.erase("time");
            out.push_back(j.dump());
        }
        // Reading drains the log: the file is deleted and the service opened again on the same
        // path, so the next call returns only newer lines. The reopening matters because a stream
        // still held on the deleted file would write where no reader finds it.
        std::filesystem::remove(dir / "events.jsonl");
        services().eventLog().open((dir / "events.jsonl").string());
        return out;
    }
    void remote(const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the config service is given its path.
        std::ofstream(dir / "remote.json") << text;
        services().setRemoteConfig(std::make_unique<rs::FileRemoteConfig>((dir / "remote.json").string()));
    }

    std::filesystem::path dir;
    rs::Engine e;
    // Both components belong to game objects of the engine above; the fixture only borrows them.
    AnalyticsManager* analytics = nullptr;
    AdsManager* ads = nullptr;
};

// Each field has a value of its own, so two fields swapped on the way to the log change the line
// and fail the comparison.
ImpressionData impression() { return {"VN", "TestNetwork", "unit-7", "endgame", 0.0125, "interstitial"}; }

// Every operation of the catalogue and the exact lines it sends: names, parameters, their order
// and kinds (text unless the catalogue says otherwise).
TEST_F(Analytics, EveryEventGoesOutWithItsParametersInOrder) {
    // The lines are the complete output of the call in order, so an extra, missing or reordered
    // line fails as well as a wrong one.
    struct Case {
        const char* what;
        std::function<void(AnalyticsManager&)> call;
        std::vector<std::string> lines;
    };
    // Builds the line by joining text, so params must already look as dump() writes them, without
    // spaces: level_start with {"level":"7"} gives {"event":"level_start","params":{"level":"7"}}.
    const auto ev = [](const char* name, const char* params = "{}") {
        return std::string(R"({"event":")") + name + R"(","params":)" + params + "}";
    };
    const auto af = [](const char* name) { return std::string(R"({"attribution":")") + name + R"(","values":{}})"; };
    // Names and values are compared character by character. Counts travel as text (42 becomes
    // "42"), while the loading duration and the event's ad value stay numbers. Checkpoint numbers
    // are padded to two digits, so 7 ends in _07 and 19 in _19. The revenue case sends the same
    // value twice, as the number 0.0125 in the event and as the text "0.0125" among the
    // attribution values, whose keys come in alphabetical order.
    const std::vector<Case> cases = {
        {"level_start", [](auto& a) { a.level_start("7"); }, {ev("level_start", R"({"level":"7"})")}},
        {"level_complete", [](auto& a) { a.level_complete("7", 42); },
         {ev("level_complete", R"({"level":"7","timeplayed":"42"})")}},
        {"level_fail", [](auto& a) { a.level_fail("3", 2); }, {ev("level_fail", R"({"level":"3","failcount":"2"})")}},
        {"checkpoint below 10", [](auto& a) { a.check_point_start(7); }, {ev("check_point_start_07")}},
        {"checkpoint from 10", [](auto& a) { a.check_point_end(19); }, {ev("check_point_end_19")}},
        {"start_loading", [](auto& a) { a.start_loading(); }, {ev("start_loading")}},
        {"end_loading", [](auto& a) { a.end_loading(5.25); }, {ev("end_loading", R"({"duration":5.25})")}},
        {"ads_inter_click", [](auto& a) { a.ads_inter_click(); }, {ev("ads_inter_click"), af("af_inters_ad_eligible")}},
        {"ads_inter_load", [](auto& a) { a.ads_inter_load(); }, {ev("ads_inter_load"), af("af_inters_api_called")}},
        {"ads_inter_show", [](auto& a) { a.ads_inter_show(); }, {ev("ads_inter_show"), af("af_inters_displayed")}},
        {"ads_inter_fail", [](auto& a) { a.ads_inter_fail("Load Fail: no fill"); },
         {ev("ads_inter_fail", R"({"errormsg":"Load Fail: no fill"})")}},
        {"ads_inter_missing", [](auto& a) { a.ads_inter_missing("endgame"); },
         {ev("ads_inter_missing", R"({"placemetn":"endgame"})")}},
        {"ads_inter_show_placement", [](auto& a) { a.ads_inter_show_placement("Decor"); },
         {ev("ads_inter_show_placement", R"({"placement":"Decor"})")}},
        {"ads_reward_click", [](auto& a) { a.ads_reward_click("xmoney"); },
         {ev("ads_reward_click", R"({"placement":"xmoney"})"), af("af_rewarded_ad_eligible")}},
        {"ads_reward_show", [](auto& a) { a.ads_reward_show("xmoney"); },
         {ev("ads_reward_show", R"({"placement":"xmoney"})"), af("af_rewarded_displayed")}},
        {"ads_reward_complete", [](auto& a) { a.ads_reward_complete("xmoney"); },
         {ev("ads_reward_complete", R"({"placement":"xmoney"})"), af("af_rewarded_ad_completed")}},
        {"ads_reward_fail", [](auto& a) { a.ads_reward_fail("key", "Display Fail: closed"); },
         {ev("ads_reward_fail", R"({"placement":"key","errormsg":"Display Fail: closed"})")}},
        {"ADS_RevenuePain", [](auto& a) { a.ADS_RevenuePain(impression()); },
         {ev("ad_revenue_pain",
             R"({"ad_platform":"localmediation","ad_source":"TestNetwork","ad_unit_name":"unit-7","currency":"USD",)"
             R"("value":0.0125,"placement":"endgame","country_code":"VN","ad_format":"interstitial"})"),
          R"({"ad_revenue":"TestNetwork","mediation":"LocalMediation","revenue":0.0125,"currency":"USD","values":)"
          R"({"ad_format":"interstitial","ad_platform":"localmediation","ad_source":"TestNetwork","ad_unit_name":"unit-7",)"
          R"("country_code":"VN","currency":"USD","placement":"endgame","value":"0.0125"}})"}},
        {"ad_impression", [](auto& a) { a.ad_impression(impression()); },
         {ev("ad_impression_qor", R"({"ad_platform":"LocalMediation","ad_source":"TestNetwork","ad_unit_name":"unit-7",)"
                                  R"("ad_format":"interstitial","value":0.0125,"currency":"USD"})"),
          ev("ad_impression", R"({"ad_platform":"LocalMediation","ad_source":"TestNetwork","ad_unit_name":"unit-7",)"
                              R"("ad_format":"interstitial","value":0.0125,"currency":"USD"})")}},
        {"character", [](auto& a) { a.ads_reward_show_character("Girl1"); },
         {ev("ads_reward_show_character", R"({"character":"Girl1"})")}},
        {"gold", [](auto& a) { a.ads_reward_show_gold(); }, {ev("ads_reward_show_gold")}},
        {"sell", [](auto& a) { a.ads_reward_show_sell(1200); }, {ev("ads_reward_show_sell", R"({"car value":"1200"})")}},
        {"buy", [](auto& a) { a.ads_reward_show_buy(900); }, {ev("ads_reward_show_buy", R"({"car value":"900"})")}},
        {"increase", [](auto& a) { a.ads_reward_show_increase(); }, {ev("ads_reward_show_increase")}},
        {"sticker", [](auto& a) { a.ads_reward_show_sticker(); }, {ev("ads_reward_show_sticker")}},
        {"win", [](auto& a) { a.ads_reward_show_win(); }, {ev("ads_reward_show_win")}},
        {"xmoney", [](auto& a) { a.ads_reward_show_xmoney(); }, {ev("ads_reward_show_xmoney")}},
        {"key", [](auto& a) { a.ads_reward_show_key(); }, {ev("ads_reward_show_key")}},
        {"tinkerbell", [](auto& a) { a.ads_reward_show_tinkerbell(); }, {ev("ads_reward_show_tinkerbell")}},
        {"wings", [](auto& a) { a.ads_reward_show_wings(); }, {ev("ads_reward_show_wings")}},
        {"portal", [](auto& a) { a.ads_reward_show_portal(); }, {ev("ads_reward_show_portal")}},
        {"shield", [](auto& a) { a.ads_reward_show_shield(); }, {ev("ads_reward_show_shield")}},
        {"gate", [](auto& a) { a.ads_reward_show_gate(); }, {ev("ads_reward_show_gate")}},
        {"decor item", [](auto& a) { a.ads_reward_show_decor_item(); }, {ev("ads_reward_show_decor_item")}},
        {"rewarded video loaded", [](auto&) { AttributionEventRegister::af_rewarded_api_called(); },
         {af("af_rewarded_api_called")}},
    };
    // Throws away whatever setting up has logged, so the first case is compared with its own lines
    // only.
    sent();
    for (const Case& c : cases) {
        // No frame runs between the call and the read, so each operation must have written its
        // lines by the time it returns.
        c.call(*analytics);
        EXPECT_EQ(sent(), c.lines) << c.what;
    }
}

// A debug build keeps the game's own events to itself; impressions and attribution still go out.
TEST_F(Analytics, DebugBuildsSendOnlyImpressionsAndAttribution) {
    analytics->isDebugBuild = true;
    sent();
    // Five calls leave three lines: the first three send nothing, the click keeps only its
    // attribution line, and the impression sends both of its events.
    analytics->level_start("1");
    analytics->ads_reward_show_gold();
    analytics->ADS_RevenuePain(impression());
    analytics->ads_inter_click();
    analytics->ad_impression(impression());
    std::vector<std::string> names;
    for (const std::string& line : sent()) {
        const Json j = Json::parse(line);
        // Reduces a line to its event name, else its attribution name, else the source of its ad
        // revenue. A revenue line that slipped through would therefore appear as "TestNetwork" and
        // break the list.
        names.push_back(j.contains("event") ? j["event"].get<std::string>()
                                            : j.value("attribution", j.value("ad_revenue", std::string("?"))));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"af_inters_ad_eligible", "ad_impression_qor", "ad_impression"}))
        << "no game event, no revenue to attribution (it follows ad_revenue_pain), the rest as always";
}

TEST_F(Analytics, UserPropertiesWaitForTheServiceAndSendWholeDays) {
    e.tick(1.0 / 60);  // the start's dependency check answers "ready" at once; hold it back
    // Set after the gateway's start, which reads its stored counters.
    ads->timeInstall = 1000;
    // The gap is 345599 seconds, one short of four days, so the expected 3 shows that days are cut
    // off and not rounded.
    ads->timeLastOpen = 1000 + 3 * 86400 + 86399;
    ads->daysPlayed = 5;
    analytics->analyticsReady = false;
    analytics->OnSetUserProperty();
    sent();
    e.tick(1.0 / 60);
    EXPECT_TRUE(sent().empty()) << "nothing before the service is ready";
    // Only the flag changes here. The request made earlier must have survived the wait, since
    // OnSetUserProperty is not called again.
    analytics->analyticsReady = true;
    e.tick(1.0 / 60);
    EXPECT_EQ(sent(), (std::vector<std::string>{R"({"user_property":"retent_type","value":"3"})",
                                                R"({"user_property":"days_played","value":"5"})"}));
}

// The start: dependency check, fetch, activation and every key in the table into the ad gateway.
TEST_F(Analytics, StartReadsEveryRemoteKeyIntoTheAdGateway) {
    // Installed before the first frame, because the start fetches during the frames below. The
    // values mix real numbers and booleans with text such as "44" and "true", and 9000000000 is
    // above 4294967295, so a 32-bit field could not hold it.
    remote(R"({"AOA_FirstOpen": false, "AOA_SessionStart": false, "AOA_SwitchApps": true,
               "AOA_SwitchApps_Seconds": 9000000000, "Ads_Level": 4, "timeWatchAds": 33, "timeWatchAdsInter": "44",
               "Ads_Ingame_Capping": 12, "Ads_Showroom_Capping": 13, "Collapsible_Level": 3, "IsAppReview": "true"})");
    e.runFrames(3);
    EXPECT_TRUE(analytics->analyticsReady);
    EXPECT_TRUE(analytics->is_remote_config_done);
    EXPECT_TRUE(analytics->is_remote_config_success);
    EXPECT_FALSE(ads->AOA_FirstOpen);
    EXPECT_FALSE(ads->AOA_SessionStart);
    EXPECT_TRUE(ads->AOA_SwitchApps);
    EXPECT_EQ(ads->AOA_SwitchApps_Seconds, 9000000000) << "a 64-bit field takes a 64-bit value";
    EXPECT_EQ(ads->Ads_Level, 4);
    EXPECT_EQ(ads->timeWatchAds, 33.0f);
    EXPECT_EQ(ads->timeWatchAdsInter, 44.0f) << "consoles hand out numbers as text";
    EXPECT_EQ(ads->Ads_Ingame_Capping, 12);
    EXPECT_EQ(ads->Ads_Showroom_Capping, 13);
    EXPECT_EQ(ads->Collapsible_Level, 3);
    EXPECT_TRUE(ads->IsAppReview);
}

// A bad value stops the reading at its key: the keys before it take their values, it and the
// rest keep the defaults, and the error names the key.
TEST_F(Analytics, ABadRemoteValueStopsTheReadingAtItsKey) {
    // The value is raw JSON put in place of Ads_Level, and says is a part of the message it must
    // cause.
    struct Case {
        const char* value;
        const char* says;
    };
    // 4294967296 is 2^32, one more than 32 bits can hold. 18446744073709551615 is 2^64 - 1, which
    // fits an unsigned 64-bit number but not a signed one, so it fails with a different message.
    for (const Case c : {Case{"4294967296", "does not fit a 32-bit field"}, Case{"\"many\"", "expected a whole number"},
                         Case{"2.5", "expected a whole number"}, Case{"[1]", "expected a whole number"},
                         Case{"18446744073709551615", "within 64 bits"}}) {
        // A gateway on no game object, used only as the source of the default values. The fields
        // are put back to them in each round, since the rounds share one gateway.
        AdsManager fresh;
        ads->Ads_Level = fresh.Ads_Level;
        ads->timeWatchAds = fresh.timeWatchAds;
        // Set to the opposite of the remote value, so finding false afterwards proves that this
        // key was read.
        ads->AOA_FirstOpen = true;
        analytics->is_remote_config_success = false;
        remote(std::string(R"({"AOA_FirstOpen": false, "Ads_Level": )") + c.value + R"(, "timeWatchAds": 99})");
        std::vector<std::string> errors;
        // The sink holds a reference to this round's errors, so the previous one must be back
        // before the vector goes out of scope. It is restored ahead of the checks because a
        // failing ASSERT leaves the function at once.
        const rs::log::Sink previous = rs::log::setSink([&](rs::log::Level level, std::string_view m) {
            if (level == rs::log::Level::Error) errors.emplace_back(m);
        });
        bool ok = false;
        // The fetch itself must succeed, as the file is a valid object; the bad value only shows
        // when RefrectProperties reads it. The callback has to run without a frame, since none is
        // ticked before ok is checked.
        services().remoteConfig().fetch(0, [&](bool r) { ok = r; });
        services().remoteConfig().activate();
        analytics->RefrectProperties();
        rs::log::setSink(previous);
        EXPECT_TRUE(ok);
        EXPECT_FALSE(ads->AOA_FirstOpen) << c.value << ": the key before it was read";
        EXPECT_EQ(ads->Ads_Level, fresh.Ads_Level) << c.value;
        EXPECT_EQ(ads->timeWatchAds, fresh.timeWatchAds) << c.value << ": the reading stopped";
        EXPECT_FALSE(analytics->is_remote_config_success) << c.value;
        // Stops here when the count is wrong, because the checks below index the first error.
        ASSERT_EQ(errors.size(), 1u) << c.value;
        EXPECT_EQ(errors[0].rfind("Error RefrectProperties: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find("Ads_Level"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    }
}

// The answer is valid JSON but an array, so there are no keys to look up. The done flag still
// rises: it tells that the attempt has ended, and only the success flag tells that it worked.
TEST_F(Analytics, AnAnswerThatIsNoObjectFailsTheFetchAndKeepsTheDefaults) {
    remote("[1, 2, 3]");
    e.runFrames(3);
    EXPECT_TRUE(analytics->is_remote_config_done);
    EXPECT_FALSE(analytics->is_remote_config_success);
    EXPECT_EQ(ads->Ads_Level, AdsManager().Ads_Level);
}

}  // namespace
