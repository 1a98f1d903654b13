/*
 * Drives the game's ad managers inside a real engine against two simulated ad networks, stepping
 * frames at 60 to the second so that waits of many seconds take no real waiting. A typical test
 * adjusts prefs, fill or timing first, launches the managers, steps until start-up is over and ads
 * are loaded, then calls AdsManager and taps the simulated ad's buttons. Results are read from the
 * managers' public fields, the finished and failed counters, the captured engine log and the JSON
 * events file. Settings that start-up reads have to be in place before launch.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Reachability.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GrandManager.h"
#include "game/core/Timer.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AppOpenAdsManager.h"
#include "game/services/BackfillAdManager.h"
#include "game/services/CheckAdsReward.h"
#include "game/services/PrimaryAdsManager.h"

namespace {

// A country service that answers on the next frame with a fixed country.
class FixedCountry : public rs::LocationService {
public:
    // The service is handed over to the same Services object it refers to, so it keeps a reference
    // and posts its answers there.
    FixedCountry(rs::Services& s, std::string country) : services_(s), country_(std::move(country)) {}
    void requestCountry(std::function<void(const std::string&, const rs::CountryRecord&)> done) override {
        // The country is copied into the posted callback, so the answer does not depend on this
        // object still being there when it runs. An empty first argument means no error.
        services_.post([done, c = country_] { done("", rs::CountryRecord{"1.2.3.4", c}); });
    }
    void requestGeo(std::function<void(const std::string&, const rs::GeoRecord&)> done) override {
        // Geo lookups fail on purpose: the non-empty first argument is the error, and the record
        // stays blank. The answer is posted as well, so callers see the same asynchronous order as
        // for a country.
        services_.post([done] { done("offline", rs::GeoRecord{}); });
    }

private:
    rs::Services& services_;
    std::string country_;
};

// The ad gateway with both wrappers, the game flow and analytics, on fresh stored settings, with the
// events log read back and the engine's log kept.
class Gateway : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes running side by side out
        // of each other's files. Leftovers from an earlier run with the same id are deleted before
        // the directory is made.
        dir = std::filesystem::temp_directory_path() /
              ("rs_gateway_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        e.system<rs::Screen>().setSize(1080, 1920);
        e.system<rs::UiSystem>().setDrawing(false);
        // Both paths are set before any manager exists, so start-up reads empty prefs and its
        // first events already land in this test's log.
        services().setPrefsPath((dir / "prefs.db").string());
        services().eventLog().open((dir / "events.jsonl").string());
        // Forces the network to count as reachable, so results do not depend on the machine
        // running the tests.
        e.system<rs::Reachability>().setOverride(true);
        previousSink = rs::log::setSink([this](rs::log::Level, std::string_view m) { logged.emplace_back(m); });
        // No app-open ad fills unless a test asks for one.
        setFill("secondary", rs::AdFormat::AppOpen, 0);
    }
    void TearDown() override {
        // The sink writes into logged, which is declared after the engine and therefore destroyed
        // before it. Restoring the old sink here keeps anything the engine logs while shutting
        // down out of a dead vector.
        rs::log::setSink(previousSink);
        // The flag is static and outlives the fixture; left true by the no-ads test, it would
        // carry over into later tests in the same process.
        AdsManager::isNoAds = false;
        std::filesystem::remove_all(dir);
    }

    rs::Services& services() { return e.system<rs::Services>(); }
    rs::LocalAdNetwork& network(const std::string& name) {
        // Any name other than "primary" selects the secondary service. The reference cast throws
        // std::bad_cast if the configured service is not a simulated one.
        return dynamic_cast<rs::LocalAdNetwork&>(name == "primary" ? services().primaryAds() : services().secondaryAds());
    }
    // Copies the whole behaviour, changes one format's fill and writes it back, so load times and
    // the other formats stay as they were. Tests use 0 for loads that fail and 1 for loads that
    // succeed.
    void setFill(const std::string& service, rs::AdFormat format, double fill) {
        rs::AdServiceBehaviour b = network(service).behaviour();
        b[format].fill = fill;
        network(service).setBehaviour(b);
    }
    // The managers' scene, as far as the ads need it.
    void launch() {
        e.createGameObject("analytics").addComponent<AnalyticsManager>().isDebugBuild = false;
        ads = &e.createGameObject("ads").addComponent<AdsManager>();
        rs::GameObject& panel = e.createGameObject("panel");
        // The panel starts hidden, so finding it active later means that something blocked the
        // controls.
        panel.setActive(false);
        ads->panelBlockControl = &panel;
        rs::GameObject& block = e.createGameObject("collapsible block");
        ads->collapsibleBlockObject = &block;
        primary = &e.createGameObject("primary").addComponent<PrimaryAdsManager>();
        e.createGameObject("backfill").addComponent<BackfillAdManager>();
        aoa = &e.createGameObject("aoa").addComponent<AppOpenAdsManager>();
        flow = &e.createGameObject("flow").addComponent<GrandManager>();
    }
    // Steps at most 600 frames, ten seconds. A failed ASSERT returns only from this helper, so the
    // calling test carries on after the failure is recorded.
    void untilStarted() {
        for (int i = 0; i < 60 * 10 && !ads->startupDone(); ++i) step();
        ASSERT_TRUE(ads->startupDone()) << "the start-up sequence ended";
    }
    // Launched, started and with a video and an interstitial of the primary service ready.
    void ready(bool interstitial = true) {
        // Waits up to three seconds after start-up for the loads. Pass false when interstitials
        // are not expected to load, as with the no-ads setting, or the wait runs out and the
        // assertion fails.
        launch();
        untilStarted();
        auto done = [&] { return primary->isRewardedVideoAvailable() && (!interstitial || primary->IsLoadInterstitial()); };
        for (int i = 0; i < 60 * 3 && !done(); ++i) step();
        ASSERT_TRUE(done());
    }
    void step(int frames = 1) { e.runFrames(frames); }
    // Rounds to the nearest frame: 0.1 s gives 6.5, cut to 6 frames, and 1.1 s gives 66.
    void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }
    // Asks the primary service first and returns null when neither has a full-screen ad up, so the
    // result has to be checked before use.
    rs::LocalAdNetwork* onScreen() {
        for (const char* n : {"primary", "secondary"})
            if (network(n).showing()) return &network(n);
        return nullptr;
    }
    // Takes an optional because a button may not be on screen, which fails the test here. The
    // rectangle is x, y, width, height, so {100, 200, 80, 40} is tapped at (140, 220). Press and
    // release go into separate frames so that the input system sees both states.
    void tap(std::optional<rs::Vec4> r) {
        ASSERT_TRUE(r);
        const rs::Vec2 at{r->x + r->z / 2, r->y + r->w / 2};
        e.system<rs::Input>().push({rs::PointerEvent::Type::Down, 0, at});
        step();
        e.system<rs::Input>().push({rs::PointerEvent::Type::Up, 0, at});
        step();
    }
    // Waits out the ad's countdown plus a few frames before tapping close, which is what earns the
    // reward for a video.
    void watchAndClose() {
        rs::LocalAdNetwork* n = onScreen();
        ASSERT_TRUE(n) << "an ad is up";
        seconds(rs::LocalAdNetwork::kCountdownSeconds + 0.1);
        tap(n->closeButtonRect());
    }
    // Ad lines as "what service format placement", analytics events by name, in order.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j.contains("event")) out.push_back(j["event"]);
            if (j.contains("ad"))
                out.push_back(j["ad"].get<std::string>() + " " + j["service"].get<std::string>() + " " +
                              j["format"].get<std::string>() + " " + j["placement"].get<std::string>());
        }
        return out;
    }
    // Compares whole strings. An ad line with an empty placement ends in a space, as in "request
    // primary rewarded ", and leaving that space out would make the count zero.
    long count(const std::string& line) {
        const auto l = lines();
        return std::count(l.begin(), l.end(), line);
    }
    bool saw(const std::string& line) { return count(line) > 0; }
    bool wasLogged(const std::string& text) {
        return std::find(logged.begin(), logged.end(), text) != logged.end();
    }

    std::filesystem::path dir;
    rs::Engine e;
    // These point at components owned by the engine and stay null until launch is called.
    AdsManager* ads = nullptr;
    PrimaryAdsManager* primary = nullptr;
    AppOpenAdsManager* aoa = nullptr;
    GrandManager* flow = nullptr;
    std::vector<std::string> logged;
    rs::log::Sink previousSink;
    // Both counters add up over a test; nothing resets them but the test itself, so a second step
    // either sets them back to 0 or expects the running total.
    int finished = 0, failed = 0;
    std::function<void()> onFinish = [this] { ++finished; };
    std::function<void()> onFail = [this] { ++failed; };
};

using Lines = std::vector<std::string>;

// --- Start-up -----------------------------------------------------------------------------------------

TEST_F(Gateway, TheStartUpCountsPlayDaysOncePerNewCalendarDay) {
    // Integer division turns seconds into a day number: 86,399 is day 0 and 86,400 is day 1. Two
    // launches on one calendar day therefore give the same number, however far apart they are.
    const int today = TimeSupport::CurrentTimeInSecond() / 86400;
    struct Case {
        const char* name;
        // No value means a first launch, with none of the three keys written. Otherwise a gap of
        // any length adds a single day, so both one and seven days away take 3 to 4.
        std::optional<int> dayLastOpen;
        int daysBefore;
        int daysAfter;
    } cases[] = {
        {"first launch", std::nullopt, 0, 0},
        {"again the same day", today, 3, 3},
        {"the next day", today - 1, 3, 4},
        {"a week later", today - 7, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rs::Prefs& prefs = services().prefs();
        prefs.deleteAll();
        if (c.dayLastOpen) {
            prefs.setInt("dayLastOpen", *c.dayLastOpen);
            prefs.setInt("daysPlayed", c.daysBefore);
            prefs.setInt("timeInstall", 1000);
        }
        // The previous case's manager is destroyed at once, not at the end of the frame, so that
        // two managers never exist together.
        if (AdsManager::Ins) e.destroyImmediate(AdsManager::Ins->gameObject());
        AdsManager& a = e.createGameObject("ads").addComponent<AdsManager>();
        step();
        EXPECT_EQ(a.daysPlayed, c.daysAfter);
        // The default of -1 tells a missing key from a stored 0, which is the value a first launch
        // has to write.
        EXPECT_EQ(prefs.getInt("daysPlayed", -1), c.daysAfter);
        EXPECT_EQ(prefs.getInt("dayLastOpen", -1), today);
        // A first launch stores its own opening time as the install time; the other cases must
        // keep the 1000 seeded above.
        EXPECT_EQ(prefs.getInt("timeInstall", -1), c.dayLastOpen ? 1000 : a.timeLastOpen) << "the install time is kept";
        EXPECT_EQ(prefs.getInt("timeLastOpen", -1), a.timeLastOpen);
    }
}

TEST_F(Gateway, TheStartUpSlowsTheGameAsksTheCountryStartsBothServicesAndMarksTheFirstGame) {
    launch();
    step();
    EXPECT_NEAR(e.time().timeScale, AdsManager::kStartupTimeScale, 1e-9);
    // The marker must still be absent after one frame, because it is written in the course of the
    // start-up sequence and not when the manager appears.
    EXPECT_FALSE(services().prefs().has("FirstGame"));
    untilStarted();
    EXPECT_EQ(e.time().timeScale, 1.0);
    // The fixture sets no country service, so this is the failure path: the error is logged, the
    // country counts as not Russia, and start-up still runs to its end.
    EXPECT_TRUE(wasLogged("LOCATE error : no location service configured"));
    EXPECT_TRUE(wasLogged("IsRussia False"));
    EXPECT_TRUE(network("primary").initialized());
    EXPECT_TRUE(network("secondary").initialized());
    EXPECT_EQ(services().prefs().getInt("FirstGame", 0), AdsManager::kMarker);
    EXPECT_TRUE(ads->_isAdsSetupDone);
    // Start-up leaves both timers at or above their caps; starting from zero would hold back the
    // first interstitial for a whole capping period.
    EXPECT_GE(ads->_timeWatchAds, ads->timeWatchAds) << "the first interstitial after launch is not capped";
    EXPECT_GE(ads->_timeWatchAdsInter, ads->timeWatchAdsInter);
}

TEST_F(Gateway, APrimaryServiceThatNeverStartsHoldsTheLaunchForItsRealTimeAllowanceOnly) {
    rs::AdServiceBehaviour slow = network("primary").behaviour();
    // Sixty seconds is far longer than untilStarted is willing to wait, so the launch can only
    // finish through the allowance running out.
    slow.initSeconds = 60;
    network("primary").setBehaviour(slow);
    launch();
    // Measured on the unscaled clock, since start-up slows game time and would stretch the figure.
    const double start = e.time().unscaledTime;
    untilStarted();
    EXPECT_NEAR(e.time().unscaledTime - start, AdsManager::kPrimaryInitAllowance, 0.1);
    EXPECT_FALSE(network("primary").initialized());
}

TEST_F(Gateway, ACountryOfRUTakesBannerAndMrecFromThePrimaryService) {
    // Has to come before launch, because the country is asked for during start-up.
    services().setLocation(std::make_unique<FixedCountry>(services(), "RU"));
    ready();
    EXPECT_TRUE(ads->IsRussia);
    EXPECT_TRUE(wasLogged("LOCATE RU"));
    EXPECT_TRUE(wasLogged("IsRussia True"));
    ads->ShowBanner(true);
    step(2);
    EXPECT_TRUE(network("primary").viewShown(primary->BannerUnit())) << "the primary banner in the Russia branch";
    EXPECT_FALSE(saw("request secondary banner ")) << "no secondary banner";
    ads->ShowMREC();
    step(2);
    EXPECT_TRUE(network("primary").viewShown(primary->MrecUnit()));
    EXPECT_FALSE(network("primary").viewShown(primary->BannerUnit())) << "the MREC replaces the banner";
}

// --- Skip rules --------------------------------------------------------------------------------------------

TEST_F(Gateway, NoAdsSkipsInterstitialsBannersAndAppOpenAdsButNotVideos) {
    // Written before launch so that start-up turns it into the static isNoAds flag. Interstitials
    // then do not load at all, hence the false passed to ready.
    services().prefs().setInt("NoAds", 1);
    ready(false);
    EXPECT_FALSE(primary->IsLoadInterstitial()) << "no interstitial is even loaded";
    ASSERT_TRUE(AdsManager::isNoAds);
    ads->ShowInterstitial("endgame", onFinish);
    EXPECT_EQ(finished, 1) << "the callback runs at once";
    EXPECT_EQ(onScreen(), nullptr);
    ads->ShowBanner(true);
    ads->ShowMREC();
    ads->ShowAOA();
    // One second gives a banner request or an app-open ad that should have been skipped time to
    // appear.
    step(60);
    EXPECT_FALSE(saw("request secondary banner "));
    EXPECT_EQ(onScreen(), nullptr);
    ads->ShowRewardedAd("Pixie", onFinish, onFail);
    EXPECT_TRUE(network("primary").showing()) << "rewarded videos still show";
}

TEST_F(Gateway, MarketingModeGrantsRewardsAtOnceAndShowsNoAd) {
    ready();
    ads->isMkt = true;
    // Shown by hand to prove that the marketing shortcut returns before the code that would hide
    // the panel.
    ads->panelBlockControl->setActive(true);
    ads->ShowRewardedAd("Shield ", onFinish, onFail);
    // Checked without a step in between: the reward is granted inside the call.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(ads->panelBlockControl->activeSelf()) << "nothing is unlocked";
    ads->ShowInterstitial("endgame", onFinish);
    EXPECT_EQ(finished, 2);
    step(2);
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_FALSE(saw("show primary rewarded Shield "));
}

// Each case puts one timer far past its cap at 100 s, so the other alone decides. No frame runs
// between setting the timers and asking for the ad, which makes the exact 15 s cases true tests of
// equality.
TEST_F(Gateway, AnInterstitialWaitsForBothCappingTimersAndEqualityPasses) {
    struct Case {
        const char* name;
        float sinceVideo, sinceInter;
        bool shown;
    } cases[] = {
        {"10 s after a video", 10, 100, false},
        {"exactly 15 s after a video", 15, 100, true},
        {"14.9 s after an interstitial", 100, 14.9f, false},
        {"exactly 15 s after an interstitial", 100, 15, true},
    };
    ready();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that showed its ad has used it up, so up to two seconds are allowed for the next
        // one to load. Otherwise a missing ad could be mistaken for capping.
        for (int i = 0; i < 120 && !primary->IsLoadInterstitial(); ++i) step();
        ads->_timeWatchAds = c.sinceVideo;
        ads->_timeWatchAdsInter = c.sinceInter;
        finished = 0;
        ads->ShowInterstitial("endgame", onFinish);
        EXPECT_EQ(network("primary").showing(), c.shown);
        EXPECT_EQ(finished, c.shown ? 0 : 1) << "a skipped interstitial finishes at once";
        if (!c.shown) continue;
        EXPECT_TRUE(ads->panelBlockControl->activeSelf()) << "the controls are blocked while it opens";
        // The interstitial timer restarts when the ad opens, not when it closes.
        EXPECT_EQ(ads->_timeWatchAdsInter, 0.0f);
        watchAndClose();
        EXPECT_EQ(finished, 1) << "the callback runs when it closes";
        EXPECT_FALSE(ads->panelBlockControl->activeSelf());
    }
}

TEST_F(Gateway, TheCappingTimersRunOnGameTimeOnly) {
    ready();
    // Two seconds at normal speed add 2.0 to both timers. With the time scale at 0 another 120
    // frames add nothing, so the interstitial timer is still near 2.0 and not 4.0.
    ads->_timeWatchAds = ads->_timeWatchAdsInter = 0;
    seconds(2);
    EXPECT_NEAR(ads->_timeWatchAds, 2.0f, 0.05f);
    e.time().timeScale = 0;
    seconds(2);
    EXPECT_NEAR(ads->_timeWatchAdsInter, 2.0f, 0.05f) << "a paused game does not count";
}

TEST_F(Gateway, WithNoPrimaryInterstitialTheBackfillShowsAndWithNeitherTheCallbackRunsAtOnce) {
    ready();
    // Throws away the loaded ad; the zero fill then keeps a replacement from arriving.
    network("primary").destroy(primary->InterstitialUnit());
    setFill("primary", rs::AdFormat::Interstitial, 0);
    ASSERT_FALSE(primary->IsLoadInterstitial());
    ads->ShowInterstitial("Decor", onFinish);
    EXPECT_TRUE(network("secondary").showing()) << "the back-fill";
    EXPECT_EQ(count("ads_inter_missing"), 1);
    watchAndClose();
    EXPECT_EQ(finished, 1);

    setFill("secondary", rs::AdFormat::Interstitial, 0);
    network("secondary").destroy("secondary-interstitial");
    seconds(2);
    // Set well past the cap, so that the lack of an ad and not the timer decides this call.
    ads->_timeWatchAdsInter = 100;
    finished = 0;
    ads->ShowInterstitial("Decor", onFinish);
    EXPECT_EQ(finished, 1) << "neither service ready: at once";
    EXPECT_EQ(onScreen(), nullptr);
    // The total covers the whole test: one event for the call that fell through to the back-fill
    // and one for the call that found nothing.
    EXPECT_EQ(count("ads_inter_missing"), 2);
}

// --- Rewarded videos ------------------------------------------------------------------------------------

TEST_F(Gateway, AVideoWatchedToItsRewardFinishesAndOneClosedEarlyOnlyFails) {
    ready();
    ads->ShowRewardedAd("Shield ", onFinish, onFail);
    watchAndClose();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failed, 0);
    // The two frames of the closing tap amount to about 0.03 s, so a restarted timer is still
    // under the limit.
    EXPECT_LT(ads->_timeWatchAds, 0.1f);
    for (const char* event : {"ads_reward_click", "ads_reward_show", "ads_reward_complete"})
        EXPECT_TRUE(saw(event)) << event;

    for (int i = 0; i < 120 && !primary->isRewardedVideoAvailable(); ++i) step();
    // Given a large value first, so that the restart after an early close can be seen.
    ads->_timeWatchAds = 50;
    const long requests = count("request primary rewarded ");
    ads->ShowRewardedAd("Pixie", onFinish, onFail);
    // One second in, the video has not earned its reward yet, so leaving by the skip button
    // reports failure. finished stays at 1 from the first video.
    seconds(1);
    tap(network("primary").skipButtonRect());
    EXPECT_EQ(finished, 1) << "no reward for a video closed early";
    EXPECT_EQ(failed, 1);
    EXPECT_LT(ads->_timeWatchAds, 0.1f) << "the timer restarts all the same";
    EXPECT_EQ(count("request primary rewarded "), requests + 1) << "the next video loads";
}

TEST_F(Gateway, AVideoThatIsNotReadyFailsAtOnceAndLoadsTheNext) {
    ready();
    // Removes the loaded video, so the call has nothing to show. The failure callback and the
    // request for the next video both happen inside the call, with no frame in between.
    network("primary").destroy(primary->RewardedUnit());
    const long requests = count("request primary rewarded ");
    ads->ShowRewardedAd("more money", onFinish, onFail);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(count("request primary rewarded "), requests + 1);
}

// --- Load retries -------------------------------------------------------------------------------------------

TEST_F(Gateway, FailedLoadsRetryAfterGrowingDelays) {
    // Set before launch so that the very first loads fail and the back-off starts from its
    // shortest delay.
    setFill("primary", rs::AdFormat::Interstitial, 0);
    setFill("secondary", rs::AdFormat::Interstitial, 0);
    launch();
    untilStarted();
    // Each answer takes the load time; then the delay before the next request.
    const double load = network("primary").behaviour()[rs::AdFormat::Interstitial].loadSeconds;
    std::vector<double> primaryAt, backfillAt;
    // Requests made during start-up are left out by starting from the current counts. The first
    // recorded time is then a retry, and the first measured gap is the delay after it: 4 s for the
    // primary service, 2 s for the back-fill.
    long seenPrimary = count("request primary interstitial "), seenBackfill = count("request secondary interstitial ");
    const double start = e.time().unscaledTime;
    // The four longest waits measured add up to 4 + 8 + 16 + 16 = 44 s plus load times, so 90 s
    // leaves room. The loop ends early once both lists have six entries.
    while (e.time().unscaledTime - start < 90) {
        step();
        if (const long n = count("request primary interstitial "); n > seenPrimary) {
            seenPrimary = n;
            primaryAt.push_back(e.time().unscaledTime - start);
        }
        if (const long n = count("request secondary interstitial "); n > seenBackfill) {
            seenBackfill = n;
            backfillAt.push_back(e.time().unscaledTime - start);
        }
        if (primaryAt.size() > 5 && backfillAt.size() > 5) break;
    }
    // From the first retry on: 2, 4, 8, 16, 16 s for the primary service; the back-fill counts
    // before it increases, 1, 2, 4, 8, 16 s.
    const double primaryDelays[] = {4, 8, 16, 16};
    const double backfillDelays[] = {2, 4, 8, 16};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(primaryAt.size(), i + 1);
        ASSERT_GT(backfillAt.size(), i + 1);
        EXPECT_NEAR(primaryAt[i + 1] - primaryAt[i], load + primaryDelays[i], 0.05);
        EXPECT_NEAR(backfillAt[i + 1] - backfillAt[i], load + backfillDelays[i], 0.05);
    }
}

// --- The control-blocking panel ---------------------------------------------------------------------------

TEST_F(Gateway, TheBlockingPanelUnlocksItselfOnRealTimeAndTheAppOpenBlockPausesTheGame) {
    ready();
    // Game time is stopped before blocking, so only a timer on real time can hide the panel again.
    e.time().timeScale = 0;
    ads->BlockControl();
    EXPECT_TRUE(ads->panelBlockControl->activeSelf());
    // Checks just before and just after the limit: 0.1 s short of it the panel is still up, and
    // 0.2 s later it is gone.
    seconds(AdsManager::kBlockUnlockSeconds - 0.1);
    EXPECT_TRUE(ads->panelBlockControl->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(ads->panelBlockControl->activeSelf()) << "unlocked after 2 s even with the game paused";

    ads->BlockControlAOA(1.0f);
    EXPECT_TRUE(flow->IsPause);
    EXPECT_EQ(e.time().timeScale, 0.0);
    seconds(1.1);
    EXPECT_FALSE(ads->panelBlockControl->activeSelf());
    EXPECT_FALSE(flow->IsPause);
    EXPECT_TRUE(aoa->dropAOA) << "a pending app-open ad is dropped";

    ads->BlockControl();
    ads->UnlockControl();
    // Shown directly, without starting a new timer. If the cancelled timer were still running it
    // would hide the panel within the next two seconds.
    ads->panelBlockControl->setActive(true);
    seconds(AdsManager::kBlockUnlockSeconds + 0.1);
    EXPECT_TRUE(ads->panelBlockControl->activeSelf()) << "an unlock cancels the pending automatic one";
}

TEST_F(Gateway, SetBlockPanelShowsAndHidesTheCollapsibleBlock) {
    ready();
    ads->SetBlockPanel(true);
    EXPECT_TRUE(ads->collapsibleBlockObject->activeSelf());
    ads->SetBlockPanel(false);
    EXPECT_FALSE(ads->collapsibleBlockObject->activeSelf());
}

// --- App-open ad --------------------------------------------------------------------------------------------

TEST_F(Gateway, TheFirstLaunchShowsTheAppOpenAdWhenItLoadsInTime) {
    // Replaces the zero fill from SetUp, before launch so that the first request already sees it.
    setFill("secondary", rs::AdFormat::AppOpen, 1);
    launch();
    untilStarted();
    for (int i = 0; i < 60 * 5 && !network("secondary").showing(); ++i) step();
    ASSERT_TRUE(network("secondary").showing());
    // The secondary service also serves interstitials, so a showing ad alone would not prove that
    // it is the app-open one.
    EXPECT_EQ(network("secondary").card().format, rs::AdFormat::AppOpen);
}

TEST_F(Gateway, AnAppOpenAdThatLoadsTooLateIsKeptForTheNextRequest) {
    rs::AdServiceBehaviour slow = network("secondary").behaviour();
    slow[rs::AdFormat::AppOpen] = {1.0, 8.0, 0.0, 0.001};  // answers after the 5 s wait
    network("secondary").setBehaviour(slow);
    launch();
    untilStarted();
    // By about 5.1 s the wait has run out with the 8 s load unanswered; four more seconds, to
    // about 9.1 s, cover the answer. The ad must then be held without popping up in the middle of
    // play.
    seconds(ads->AOAWaitTime + 0.1);
    EXPECT_EQ(onScreen(), nullptr);
    EXPECT_TRUE(wasLogged("AOA_Loi thoi gian capping"));
    seconds(4);
    EXPECT_TRUE(aoa->IsAdAvailable()) << "the late ad stays held";
    EXPECT_EQ(onScreen(), nullptr);
    ads->ShowAOA();
    step(2);
    EXPECT_TRUE(network("secondary").showing()) << "the next request shows it at once";
}

TEST_F(Gateway, TheGameplaySceneDropsAnAppOpenAdStillWaitingForItsLoad) {
    rs::AdServiceBehaviour slow = network("secondary").behaviour();
    slow[rs::AdFormat::AppOpen] = {1.0, 2.0, 0.0, 0.001};
    network("secondary").setBehaviour(slow);
    launch();
    untilStarted();
    // Called while the 2 s load is still open. It cancels the wish to show, not the load, so a
    // second later than the load time the ad is available but not on screen.
    aoa->DropShowAOA();
    seconds(3);
    EXPECT_TRUE(aoa->IsAdAvailable());
    EXPECT_EQ(onScreen(), nullptr) << "a dropped request never shows";
}

TEST_F(Gateway, AReturnToTheGameShowsAnAppOpenAdOnlyWhenAllowed) {
    struct Case {
        const char* name;
        bool switchApps;
        double away;
        bool videoShowing;
        bool shown;
    } cases[] = {
        {"switching apps off", false, 60, false, false},
        {"a return too soon", true, 10, false, false},
        {"a return after long enough", true, 30, false, true},
        {"a resume while a video shows", true, 60, true, false},
    };
    setFill("secondary", rs::AdFormat::AppOpen, 1);
    ready();
    // The launch shows an app-open ad of its own. It is closed first so that it cannot be taken
    // for the result of a case.
    for (int i = 0; i < 60 * 5 && !onScreen(); ++i) step();
    if (onScreen()) {
        seconds(rs::LocalAdNetwork::kAppOpenCountdownSeconds + 0.1);
        tap(onScreen()->closeButtonRect());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Outlasts the hold after the previous ad's close, which would otherwise refuse the next
        // one whatever the case says.
        seconds(AppOpenAdsManager::kShowingHoldSeconds + 1);
        for (int i = 0; i < 120 && !aoa->IsAdAvailable(); ++i) step();
        ads->AOA_SwitchApps = c.switchApps;
        // With 20 s required, 10 s away is refused and 30 s accepted. The capping timers are set
        // to 100 so that they play no part.
        ads->AOA_SwitchApps_Seconds = 20;
        ads->_timeWatchAds = ads->_timeWatchAdsInter = 100;
        // Set by hand in place of a real video. The resume has to refuse the ad because of the
        // flag and also clear it, so that later returns are not blocked.
        primary->showingVideoAds = c.videoShowing;
        e.applicationPause(true);
        seconds(c.away);
        e.applicationPause(false);
        for (int i = 0; i < 30 && !onScreen(); ++i) step();
        EXPECT_EQ(onScreen() != nullptr, c.shown);
        EXPECT_FALSE(primary->showingVideoAds) << "a resume clears the flag";
        if (onScreen()) {
            seconds(rs::LocalAdNetwork::kAppOpenCountdownSeconds + 0.1);
            tap(onScreen()->closeButtonRect());
        }
    }
}

TEST_F(Gateway, AnAppOpenAdNeedsFifteenSecondsSinceTheLastFullScreenAdAndThreeAfterItsOwnClose) {
    setFill("secondary", rs::AdFormat::AppOpen, 1);
    ready();
    for (int i = 0; i < 60 * 5 && !onScreen(); ++i) step();
    ASSERT_TRUE(onScreen());
    seconds(rs::LocalAdNetwork::kAppOpenCountdownSeconds + 0.1);
    tap(onScreen()->closeButtonRect());
    for (int i = 0; i < 120 && !aoa->IsAdAvailable(); ++i) step();
    ads->ShowAOA();
    step(2);
    EXPECT_EQ(onScreen(), nullptr) << "within 3 s of its own close";
    // Lets the hold after closing pass, leaving the 15 s rule as the only thing that can refuse
    // the next two requests.
    seconds(AppOpenAdsManager::kShowingHoldSeconds);
    ads->_timeWatchAds = 14;
    ads->ShowAOA();
    step(2);
    EXPECT_EQ(onScreen(), nullptr) << "14 s after a video";
    ads->_timeWatchAds = 15;
    ads->ShowAOA();
    step(2);
    EXPECT_NE(onScreen(), nullptr) << "15 s pass";
}

// --- Banners -----------------------------------------------------------------------------------------------

TEST_F(Gateway, ACollapsibleBannerAsksWithItsExtrasAndAFailedOneIsReplacedByThePrimaryBanner) {
    ready();
    ads->ShowBanner(true);
    seconds(1);
    // Read directly because lines() drops the extras. Defaults in value() let records without
    // these keys pass by instead of throwing.
    std::ifstream in(dir / "events.jsonl");
    std::string id;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j.value("ad", "") == "request" && j.value("format", "") == "banner" && j.value("service", "") == "secondary") {
            ASSERT_TRUE(j.contains("extras"));
            EXPECT_EQ(j["extras"]["collapsible"], "bottom");
            id = j["extras"]["collapsible_request_id"];
        }
    }
    // Thirty-two hex digits and four hyphens make 36 characters. In the 8-4-4-4-12 layout index 14
    // is the version digit, and 4 marks a random GUID.
    EXPECT_EQ(id.size(), 36u) << "a GUID in its standard form";
    EXPECT_EQ(id[14], '4');
    // The unit id of the secondary banner is kept on the app-open manager, so the view is looked
    // up through aoa.
    EXPECT_TRUE(network("secondary").viewExpanded(aoa->_adUnitId));
    tap(network("secondary").collapseButtonRect());
    step();
    EXPECT_TRUE(aoa->isDoneCollaps);
    EXPECT_FALSE(ads->collapsibleBlockObject->activeSelf()) << "hidden when the expanded banner closes";

    setFill("secondary", rs::AdFormat::Banner, 0);
    ads->ShowBanner(false);
    seconds(1);
    EXPECT_TRUE(aoa->isLoadFail);
    EXPECT_TRUE(network("primary").viewShown(primary->BannerUnit())) << "the primary banner stands in";
    // A later secondary banner that loads must take the primary one down, or two banners would be
    // up together.
    setFill("secondary", rs::AdFormat::Banner, 1);
    ads->ShowBanner(false);
    seconds(1);
    EXPECT_FALSE(network("primary").viewShown(primary->BannerUnit())) << "and goes when a banner loads";
    EXPECT_TRUE(network("secondary").viewShown(aoa->_adUnitId));
}

// --- Rewarded buttons ----------------------------------------------------------------------------------------

TEST_F(Gateway, ARewardedButtonIsGreyedWithItsIconSpinningUntilAVideoIsReady) {
    setFill("primary", rs::AdFormat::Rewarded, 0);
    launch();
    untilStarted();
    rs::GameObject& button = e.createGameObject("button");
    rs::GameObject& icon = e.createGameObject("icon", &button.transform());
    rs::UiImage& image = icon.addComponent<rs::UiImage>();
    // The button is inactive while the component is added, so the icon is already assigned when it
    // first becomes active.
    button.setActive(false);
    CheckAdsReward& check = button.addComponent<CheckAdsReward>();
    check.imgIconAds = &image;
    button.setActive(true);
    seconds(1.1);
    // The test adds no canvas group itself, so the component has to provide one before it can grey
    // the button.
    ASSERT_TRUE(check.canvasGroup);
    EXPECT_FALSE(check.canvasGroup->interactable) << "no video: greyed";
    const rs::Quat turned = icon.transform().localRotation();
    seconds(0.5);
    EXPECT_NE(icon.transform().localRotation(), turned) << "the icon spins";

    setFill("primary", rs::AdFormat::Rewarded, 1);
    // Requested directly, so the test does not depend on how long the current retry delay has
    // grown.
    primary->LoadRewardedAd();
    for (int i = 0; i < 60 * 20 && !primary->isRewardedVideoAvailable(); ++i) step();
    seconds(1.1);
    EXPECT_TRUE(check.canvasGroup->interactable) << "a video is ready: usable";
    // The identity rotation: the spin must be reset, not just stopped at whatever angle it had
    // reached.
    EXPECT_EQ(icon.transform().localRotation(), rs::Quat(1, 0, 0, 0)) << "the icon rests upright";
}

}  // namespace
