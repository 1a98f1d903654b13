/*
 * Drives the local primary ad service through a whole engine, without drawing, and checks what it
 * reports and when. Time moves only by ticking the engine a sixtieth of a second at a time, so
 * waits are counted in frames and not by the machine's clock. Outcomes arrive through event
 * callbacks that append to one list, and the service's log file is read back as a second record.
 * The service has to be initialised before an ad loads, and a full-screen ad has to be loaded
 * before it shows. The last test covers the reader of the configuration file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"

namespace {

// The local primary service on a 1080 x 1920 device with one unit per format, its events log read
// back as "what format placement" lines, and a finger that taps like a player's.
class LocalAdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.system<rs::Screen>().setSize(1080, 1920);
        engine.system<rs::UiSystem>().setDrawing(false);
        dir = std::filesystem::temp_directory_path() / ("ad_network_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path = (dir / "events.jsonl").string();
        // A log left by an earlier run with the same process id could add lines that this test
        // never caused.
        std::filesystem::remove(path);
        services().eventLog().open(path);
        for (auto [unit, format] : {std::pair{"inter", rs::AdFormat::Interstitial}, {"video", rs::AdFormat::Rewarded},
                                    {"banner", rs::AdFormat::Banner}, {"open", rs::AdFormat::AppOpen}}) {
            // The callbacks outlive the loop, so each keeps its own string copy of the unit's
            // name.
            const std::string u = unit;
            rs::AdEvents ev;
            ev.loaded = [this, u](const rs::AdInfo&) { seen.push_back(u + " loaded"); };
            ev.loadFailed = [this, u](const std::string& e) { seen.push_back(u + " load failed: " + e); };
            ev.displayed = [this, u](const rs::AdInfo&) { seen.push_back(u + " displayed"); };
            ev.displayFailed = [this, u](const std::string& e) { seen.push_back(u + " display failed: " + e); };
            ev.clicked = [this, u](const rs::AdInfo&) { seen.push_back(u + " clicked"); };
            ev.rewardReceived = [this, u](const rs::AdInfo&) { seen.push_back(u + " reward"); };
            ev.hidden = [this, u](const rs::AdInfo&) { seen.push_back(u + " hidden"); };
            // Revenue is only added up and puts nothing in the list, so the lists expected by the
            // tests do not show when it was paid.
            ev.revenuePaid = [this, u](const rs::AdInfo& i) { revenue += i.revenue; };
            ev.collapsed = [this, u](const rs::AdInfo&) { seen.push_back(u + " collapsed"); };
            ads().setEvents(u, format, std::move(ev));
        }
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    rs::Services& services() { return engine.system<rs::Services>(); }
    // The cast to a reference throws std::bad_cast if the primary service is of another type, so a
    // wrong set-up fails at once.
    rs::LocalAdNetwork& ads() { return dynamic_cast<rs::LocalAdNetwork&>(services().primaryAds()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(1.0 / 60.0);
    }
    // The added half rounds to the nearest frame; a product such as 0.2 * 60 that came out just
    // under 12 would otherwise be cut to 11.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    void initialise() {
        ads().initialize("me", [this] { seen.push_back("initialised"); });
        // Three frames beyond the start-up time leave room for rounding. The list is cleared
        // afterwards so that tests see only what follows.
        seconds(ads().behaviour().initSeconds + 0.05);
        ASSERT_TRUE(ads().initialized());
        seen.clear();
    }
    void loadAndWait(const std::string& unit) {
        ads().load(unit);
        seconds(1);
    }
    // The rectangle is left, top, width and height, so {100, 40, 60, 20} is tapped at (130, 50).
    // Press and release fall in separate frames, so a tap also moves the ad on by two frames.
    void tap(std::optional<rs::Vec4> rect) {
        ASSERT_TRUE(rect) << "the button shows";
        const rs::Vec2 at{rect->x + rect->z / 2, rect->y + rect->w / 2};
        engine.system<rs::Input>().push({rs::PointerEvent::Type::Down, 0, at});
        frames(1);
        engine.system<rs::Input>().push({rs::PointerEvent::Type::Up, 0, at});
        frames(1);
    }
    std::vector<std::string> adLines() {
        std::vector<std::string> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            // Only lines with a format count; a log line of another kind is passed over. A line
            // that is not valid JSON throws and fails the test.
            if (j.contains("format"))
                out.push_back(j["ad"].get<std::string>() + " " + j["format"].get<std::string>() + " " +
                              j["placement"].get<std::string>());
        }
        return out;
    }
    std::string writeConfig(const std::string& text) {
        const std::string file = (dir / "ads.json").string();
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is returned. Each call replaces the previous configuration.
        std::ofstream(file) << text;
        return file;
    }

    rs::Engine engine;
    std::filesystem::path dir;
    std::string path;
    std::vector<std::string> seen;
    double revenue = 0;
};

using Lines = std::vector<std::string>;

TEST_F(LocalAdNetworkTest, InitialisingTakesItsTimeAndNothingLoadsBefore) {
    // The early load is answered with a failure and not kept for later: no loaded event follows
    // once the service is up.
    ads().load("inter");
    ads().initialize("me", [this] { seen.push_back("initialised"); });
    frames(1);
    EXPECT_FALSE(ads().initialized()) << "initialising takes a while";
    seconds(1);
    EXPECT_TRUE(ads().initialized());
    EXPECT_EQ(seen, (Lines{"inter load failed: the service is not initialised", "initialised"}));
}

TEST_F(LocalAdNetworkTest, ALoadAnswersAfterItsLatencyAndNeverInsideTheCall) {
    initialise();
    ads().load("inter");
    EXPECT_TRUE(seen.empty()) << "no event inside the call that asked";
    // The two waits straddle the latency: six frames short of it the ad must not be ready, and six
    // frames past it it must be.
    seconds(ads().behaviour()[rs::AdFormat::Interstitial].loadSeconds - 0.1);
    EXPECT_FALSE(ads().isReady("inter")) << "still loading";
    seconds(0.2);
    EXPECT_TRUE(ads().isReady("inter"));
    EXPECT_EQ(seen, Lines{"inter loaded"});
}

TEST_F(LocalAdNetworkTest, ModeFillAndNetworkDecideWhatLoads) {
    // The mode None wins over a fill of 1, while Fail leaves loading alone and matters only when
    // the ad is shown.
    struct Case {
        const char* name;
        rs::AdFill mode;
        double fill;
        bool online;
        const char* outcome;
    } cases[] = {
        {"watch, full fill", rs::AdFill::Watch, 1.0, true, "inter loaded"},
        {"watch, no fill", rs::AdFill::Watch, 0.0, true, "inter load failed: no fill"},
        {"none fills nothing", rs::AdFill::None, 1.0, true, "inter load failed: no fill"},
        {"fail still loads", rs::AdFill::Fail, 1.0, true, "inter loaded"},
        {"offline", rs::AdFill::Watch, 1.0, false, "inter load failed: no network"},
    };
    initialise();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        ads().setMode(c.mode);
        // The behaviour is copied, changed in one place and set again. It stays set for the next
        // case, so every case states its own fill.
        rs::AdServiceBehaviour b = ads().behaviour();
        b[rs::AdFormat::Interstitial].fill = c.fill;
        ads().setBehaviour(b);
        ads().setOnline([online = c.online] { return online; });
        // An ad left from the case before has to go, so that each load starts from nothing. The
        // callbacks survive this, since the outcome still arrives.
        ads().destroy("inter");
        loadAndWait("inter");
        EXPECT_EQ(seen, Lines{c.outcome});
    }
}

TEST_F(LocalAdNetworkTest, AHalfFillRunIsSeededAndFillsAboutHalf) {
    auto run = [this](uint64_t seed) {
        ads().setSeed(seed);
        std::string pattern;
        // Each round drops the last ad and asks again, so the string holds one digit for each
        // fresh decision. A round lasts 60 frames, which makes 2 * 200 * 60 = 24000 frames for
        // both runs.
        for (int i = 0; i < 200; ++i) {
            ads().destroy("inter");
            seen.clear();
            loadAndWait("inter");
            pattern += ads().isReady("inter") ? '1' : '0';
        }
        return pattern;
    };
    initialise();
    rs::AdRunConfig config;
    config.setFill(0.5);
    ads().setBehaviour(config.primary);
    const std::string first = run(7);
    EXPECT_EQ(run(7), first) << "the same seed, the same fills";
    const auto fills = std::count(first.begin(), first.end(), '1');
    // Of 200 loads 100 should fill on average, with a standard deviation of sqrt(200 * 0.5 * 0.5),
    // about 7, so both bounds lie more than four deviations away.
    EXPECT_GT(fills, 70);
    EXPECT_LT(fills, 130);
}

TEST_F(LocalAdNetworkTest, AnAdLoadedBeforeTheNetworkWentStillShows) {
    initialise();
    loadAndWait("inter");
    // The network matters when an ad is loaded; one that is already held no longer needs it.
    ads().setOnline([] { return false; });
    ads().show("inter", "endgame");
    EXPECT_TRUE(ads().showing());
}

TEST_F(LocalAdNetworkTest, AWatchedVideoFreezesGameTimeCountsDownAndRewardsBeforeItHides) {
    initialise();
    loadAndWait("video");
    seen.clear();
    engine.time().timeScale = 0.75;
    ads().show("video", "Shield ");
    EXPECT_FALSE(ads().isReady("video")) << "a shown ad is used up";
    // The clock is read after the show and compared exactly, because a frozen game adds zero to
    // it, not a small step.
    const double before = engine.time().time;
    frames(1);
    EXPECT_EQ(engine.time().time, before) << "the game stands still behind the card";
    EXPECT_EQ(ads().secondsLeft(), 5);
    EXPECT_FALSE(ads().closeButtonRect()) << "no close button during the count-down";
    engine.time().timeScale = 1;  // the game unpausing itself meanwhile still waits for the card
    frames(1);
    EXPECT_EQ(engine.time().time, before);
    seconds(rs::LocalAdNetwork::kCountdownSeconds);
    tap(ads().closeButtonRect());
    EXPECT_FALSE(ads().showing());
    frames(1);
    EXPECT_GT(engine.time().time, before) << "the game's clock runs again once the card is gone";
    EXPECT_EQ(seen, (Lines{"video displayed", "video reward", "video hidden"}));
    EXPECT_GT(revenue, 0) << "an impression pays";
    const Lines lines = adLines();
    // Only the last four lines are compared, so anything logged earlier does not matter. The
    // placement keeps its trailing space all the way into the log.
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
              (Lines{"show rewarded Shield ", "revenue rewarded Shield ", "reward rewarded Shield ",
                     "close rewarded Shield "}));
}

TEST_F(LocalAdNetworkTest, AVideoSkippedEarlyHidesWithoutItsReward) {
    initialise();
    loadAndWait("video");
    seen.clear();
    ads().show("video", "Pixie");
    // One second is still inside the count-down, where the skip button is offered and the close
    // button is not.
    seconds(1);
    tap(ads().skipButtonRect());
    EXPECT_FALSE(ads().showing());
    EXPECT_EQ(seen, (Lines{"video displayed", "video hidden"}));
}

TEST_F(LocalAdNetworkTest, TappingTheAdIsAClickAndTheCardGoesOn) {
    initialise();
    loadAndWait("inter");
    seen.clear();
    ads().show("inter", "endgame");
    frames(1);
    ads().click();
    frames(1);
    EXPECT_TRUE(ads().showing());
    EXPECT_EQ(seen, (Lines{"inter displayed", "inter clicked"}));
}

TEST_F(LocalAdNetworkTest, ShowsThatCannotDisplayFailOnTheNextFrame) {
    initialise();
    struct Case {
        const char* name;
        bool load;
        rs::AdFill mode;
        const char* outcome;
    } cases[] = {
        {"nothing loaded", false, rs::AdFill::Watch, "inter display failed: no ad is loaded"},
        {"failing run", true, rs::AdFill::Fail, "inter display failed: display failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ads().setMode(c.mode);
        // With the mode set to Fail the ad still loads, so the second case gets as far as the
        // display and fails there.
        if (c.load) loadAndWait("inter");
        seen.clear();
        ads().show("inter", "endgame");
        EXPECT_TRUE(seen.empty());
        frames(1);
        EXPECT_FALSE(ads().showing());
        EXPECT_EQ(seen, Lines{c.outcome});
        EXPECT_FALSE(ads().isReady("inter")) << "the failed ad is used up";
    }
}

TEST_F(LocalAdNetworkTest, ASecondFullScreenAdWhileOneShowsFailsAndKeepsItsAd) {
    initialise();
    loadAndWait("inter");
    loadAndWait("video");
    ads().show("inter", "endgame");
    // The list is cleared after the first show, yet that ad's displayed event is still expected
    // below, because it comes only with the next frame.
    seen.clear();
    ads().show("video", "Pixie");
    frames(1);
    EXPECT_EQ(seen, (Lines{"inter displayed", "video display failed: another ad is on screen"}));
    // A refusal because the screen is taken costs nothing: the video stays loaded, unlike an ad
    // whose display failed.
    EXPECT_TRUE(ads().isReady("video"));
}

TEST_F(LocalAdNetworkTest, TheAppOpenAdHasACardOfItsOwnWithAShorterCountDown) {
    initialise();
    loadAndWait("open");
    ads().show("open", "app_open");
    EXPECT_EQ(ads().secondsLeft(), 3);
    EXPECT_TRUE(engine.find("TestAppOpenCard"));
    EXPECT_FALSE(engine.find("TestAdCard"));
    seconds(rs::LocalAdNetwork::kAppOpenCountdownSeconds);
    tap(ads().closeButtonRect());
    EXPECT_FALSE(ads().showing());
}

TEST_F(LocalAdNetworkTest, ABannerShowsOnceLoadedAndShownAndACollapsibleOneFoldsDown) {
    initialise();
    // The wish to show is remembered: the load alone brings the banner up, with no second call.
    ads().showView("banner");
    EXPECT_FALSE(ads().viewShown("banner")) << "nothing to show before the load";
    ads().load("banner", {{"collapsible", "bottom"}, {"collapsible_request_id", "x"}});
    seconds(1);
    EXPECT_TRUE(ads().viewShown("banner"));
    EXPECT_TRUE(ads().viewExpanded("banner")) << "a collapsible banner opens expanded";
    tap(ads().collapseButtonRect());
    EXPECT_TRUE(ads().viewShown("banner"));
    EXPECT_FALSE(ads().viewExpanded("banner"));
    EXPECT_EQ(seen, (Lines{"banner loaded", "banner collapsed"}));
    ads().hideView("banner");
    EXPECT_FALSE(ads().viewShown("banner"));
    ads().showView("banner");
    EXPECT_FALSE(ads().viewExpanded("banner")) << "folded once, it stays folded";
    const Lines lines = adLines();
    // The two shows are the one that follows the load and the one after hiding.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "show banner bottom"), 2) << "a fold is not a new show";
}

TEST_F(LocalAdNetworkTest, TheConfigurationFileSetsEachFormatOrSaysWhatIsWrong) {
    rs::AdRunConfig config;
    const std::string good = writeConfig(
        R"({"primary": {"init_seconds": 1.5, "rewarded": {"fill": 0.25, "load_seconds": 3, "display_failure": 0.5, "revenue": 0.04}},
            "secondary": {"app_open": {"fill": 0}}})");
    ASSERT_EQ(rs::loadAdConfig(good, config), "");
    EXPECT_EQ(config.primary.initSeconds, 1.5);
    EXPECT_EQ(config.primary[rs::AdFormat::Rewarded].fill, 0.25);
    EXPECT_EQ(config.primary[rs::AdFormat::Rewarded].loadSeconds, 3);
    EXPECT_EQ(config.primary[rs::AdFormat::Rewarded].displayFailure, 0.5);
    EXPECT_EQ(config.primary[rs::AdFormat::Rewarded].revenue, 0.04);
    EXPECT_EQ(config.primary[rs::AdFormat::Interstitial].fill, 1.0) << "what the file does not name stays";
    EXPECT_EQ(config.secondary[rs::AdFormat::AppOpen].fill, 0.0);

    // A message gives the path of the faulty key, so /primary/banner/fil leads to one entry. The
    // last text breaks off inside an array and fails in parsing, so its message has a line
    // instead. Only a part of each message is compared.
    struct Case {
        const char* text;
        const char* message;
    } bad[] = {
        {R"({"tertiary": {}})", "/tertiary: expected primary or secondary"},
        {R"({"primary": {"banner": {"fill": 2}}})", "/primary/banner/fill: expected a number from 0 to 1, got 2"},
        {R"({"primary": {"banner": {"fil": 1}}})", "/primary/banner/fil: expected fill, load_seconds"},
        {R"({"secondary": {"video": {}}})", "/secondary/video: expected init_seconds, interstitial"},
        {R"({"primary": [)", "line 1"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        rs::AdRunConfig kept;
        // None of the bad texts contains 0.3, so a configuration that was reset or half taken over
        // would show.
        kept.setFill(0.3);
        const std::string error = rs::loadAdConfig(writeConfig(c.text), kept);
        EXPECT_NE(error.find("ads.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(kept.primary[rs::AdFormat::Banner].fill, 0.3) << "a bad file changes nothing";
    }
}

}  // namespace
