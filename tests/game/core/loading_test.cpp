/*
 * Walks the loading screen through its boot steps with hand-made scenes and checks the bar's
 * speed, the switch to gameplay and the one-time record of when loading began. The fixture
 * registers a managers scene with a chosen load time and a gameplay scene, creates the data
 * manager, then adds the loading screen, which advances as the engine ticks. Tests read the bar
 * value and step between frames. Preferences and the event log live in a temporary directory
 * removed after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/core/CanvasLoading.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "engine/storage/Json.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AppOpenAdsManager.h"

namespace {

// The bar fills 0.194212 of its length per second of game time, as the design gives it.
constexpr double kFillPerSecond = 0.194212;

struct GameplayMarker : rs::Component {};

// The boot steps with hand-made scenes: scene 1 holds the game-flow and app-open managers.
class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rs_loading_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Removes settings left by an earlier test or run in the same directory; the first-boot
        // test needs a store with no saved load start.
        std::filesystem::remove(dir / "prefs.db");
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        e.system<rs::Reachability>().setOverride(true);
        // The last argument is the load's length in frames: 30 is half a second at 60 frames per
        // second, well under the bar's five.
        e.scenes().registerScene(1, "Managers", [](rs::Engine& en) {
            rs::GameObject& m = en.createGameObject("managers");
            m.addComponent<GrandManager>().isDontDesTroyOnLoad = true;
            m.addComponent<AppOpenAdsManager>();
        }, 30);
        e.scenes().registerScene(2, "Gameplay", [](rs::Engine& en) { en.createGameObject("level").addComponent<GameplayMarker>(); });
        rs::GameObject& data = e.createGameObject("data");
        data.addComponent<DataManager>().isDontDesTroyOnLoad = true;
        loading = &e.createGameObject("loading").addComponent<CanvasLoading>();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    rs::Engine e;
    CanvasLoading* loading = nullptr;
};

TEST_F(Loading, AQuickLoadFillsTheBarAtTheFixedRateThenSwitchesToGameplay) {
    // The switch to gameplay destroys the loading screen, so the loop watches it through a Ref,
    // which turns false, instead of the raw pointer.
    rs::Ref<CanvasLoading> ref(loading);
    float previous = 0;
    double maxRate = 0;
    int frames = 0;
    // The frame count keeps the loop going through the first ticks, when the step may not be
    // FillBar yet.
    while ((ref && ref->step() == CanvasLoading::Step::FillBar) || frames < 3) {
        e.tick(1.0 / 60);
        ++frames;
        if (!ref) break;
        // Keeps the steepest single-frame gain, scaled to a second. An average would hide a jump
        // in the bar.
        maxRate = std::max(maxRate, (ref->i - previous) / (1.0 / 60));
        previous = ref->i;
        // Ten seconds is about twice the expected 5.1 s (0.99 / 0.194212, some 306 frames), so a
        // stuck bar fails here instead of looping forever.
        ASSERT_LT(frames, 60 * 10);
    }
    EXPECT_LE(maxRate, kFillPerSecond + 1e-3);
    // 0.99 at 0.194212 per second is just over five seconds.
    EXPECT_NEAR(frames / 60.0, 0.99 / kFillPerSecond, 0.1);
    e.runFrames(5);
    EXPECT_NE(e.findObjectOfType<GameplayMarker>(), nullptr);
    EXPECT_FALSE(ref) << "the boot scene went with the switch to gameplay";
    EXPECT_TRUE(AppOpenAdsManager::Instance->dropAOA) << "a pending app-open ad is dropped";
}

TEST_F(Loading, ASlowLoadHoldsTheBarBack) {
    // Registers index 1 again with a load of 600 frames in place of the fixture's 30.
    e.scenes().registerScene(1, "Managers", [](rs::Engine& en) {
        rs::GameObject& m = en.createGameObject("managers");
        m.addComponent<GrandManager>();
        m.addComponent<AppOpenAdsManager>();
    }, 600);  // ten seconds: slower than the bar
    e.tick(1.0 / 60);  // the record loads and the managers' load starts
    for (int frame = 1; frame <= 300; ++frame) {
        e.tick(1.0 / 60);
        const float loaded = std::min(1.0f, frame / 600.0f);  // progress ÷ 0.9
        // The bar may lead the load by one frame's fill, about 0.0032. At frame 300 the load
        // stands at 0.5, while a bar filling freely would be near 0.97.
        ASSERT_LE(loading->i, loaded + kFillPerSecond / 60 + 1e-5) << "frame " << frame;
    }
    EXPECT_GT(loading->i, 0.4f);
}

TEST_F(Loading, BarStandsStillWhileTimeIsStopped) {
    // One second is enough for the 30-frame load to end and the bar to start, so the next 120
    // frames test a moving bar that stops.
    e.runFrames(60);
    const float bar = loading->i;
    ASSERT_GT(bar, 0.0f);
    e.time().timeScale = 0;
    e.runFrames(120);
    EXPECT_EQ(loading->i, bar);
}

// The first boot of an installation stores when loading began and sends "start_loading"; a later
// boot on the same stored settings sends nothing and keeps the first moment.
TEST_F(Loading, FirstBootLogsTheLoadStartOnce) {
    rs::Services& services = e.system<rs::Services>();
    ASSERT_TRUE(services.eventLog().open((dir / "events.jsonl").string()));
    e.createGameObject("analytics").addComponent<AnalyticsManager>().isDebugBuild = false;
    // Reads the whole log again on each call and counts the matching lines, each line being one
    // JSON record.
    const auto startEvents = [&] {
        int n = 0;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) n += rs::Json::parse(line).value("event", "") == "start_loading";
        return n;
    };
    e.runFrames(3);
    rs::Prefs& prefs = services.prefs();
    ASSERT_TRUE(prefs.has("PRF_LoadTime_Start"));
    const float stored = prefs.getFloat("PRF_LoadTime_Start");
    const double now = CanvasLoading::NowLocalSeconds();
    EXPECT_GE(CanvasLoading::SecondsSince(stored, now), 0.0);
    EXPECT_LT(CanvasLoading::SecondsSince(stored, now), 1.0);
    EXPECT_EQ(startEvents(), 1);

    // The next boot: a new loading screen on the same stored settings.
    e.destroyImmediate(loading->gameObject());
    // The fixture's pointer refers to a destroyed component from here on, so the rest of the test
    // goes through the preferences and the log.
    e.createGameObject("loading again").addComponent<CanvasLoading>();
    e.runFrames(3);
    EXPECT_EQ(startEvents(), 1) << "sent once per installation";
    EXPECT_EQ(prefs.getFloat("PRF_LoadTime_Start"), stored) << "the first moment is kept";
}

TEST(LoadMoment, ElapsedAcrossTheWrap) {
    const double wrap = 4194304.0;
    // The moment is taken 2 s before a multiple of 4194304 (2 to the 22nd) and read 5 s after it,
    // so 7 s must come out despite the wrap. Floats just below that size are 0.25 apart, hence the
    // tolerance.
    const float start = CanvasLoading::LoadMoment(wrap * 3 - 2.0);
    EXPECT_NEAR(CanvasLoading::SecondsSince(start, wrap * 3 + 5.0), 7.0, 0.25);
    EXPECT_NEAR(CanvasLoading::SecondsSince(CanvasLoading::LoadMoment(1000.3), 1000.3), 0.05, 0.26);
}

}  // namespace
