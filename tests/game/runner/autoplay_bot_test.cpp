/*
 * Lets Autoplayer play a run and checks its finger: when it presses, how it steers, when it lets
 * go, and when it asks the engine to quit. The fixture lays out a touch surface, a road ending at
 * z 30 and a player, and only then fetches the bot and sets it playing. Results are read from
 * InputSupreme, which sees the finger, and from the player, which it steers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/InputSupreme.h"
#include "tests/game/runner/TouchSurface.h"

namespace {

class Bot : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("rs_bot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        e.system<rs::Screen>().setSize(1080, 1920);
        touch::makeSurface(e);

        rs::GameObject& mapObject = e.createGameObject("Map");
        rs::GameObject& last = e.createGameObject("LastRoadPos", &mapObject.transform());
        last.transform().setLocalPosition({0, 0, 30});
        mapObject.addComponent<MapInstance>().lastRoadPos = &last;
        player = &e.createGameObject("PlayerCon").addComponent<PlayerCon>();
        bot = &e.system<Autoplayer>();
        bot->setPlaying(true);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one.
    void seconds(double s) { e.runFrames(static_cast<int>(s * 60 + 0.5)); }
    // The widest sideways slide of the finger in one frame, in pixels (a new press is no slide).
    float largestMove() const { return largestMove_; }
    void framesWatchingTheFinger(int n) {
        for (int i = 0; i < n; ++i) {
            e.runFrames(1);
            // sideDiff is in world units and p2u is units for each pixel, so the division gives
            // the slide in pixels.
            largestMove_ = std::max(largestMove_, std::abs(InputSupreme::sideDiff) / InputSupreme::p2u);
        }
    }

    rs::Engine e;
    std::filesystem::path dir;
    float largestMove_ = 0;
    PlayerCon* player = nullptr;
    Autoplayer* bot = nullptr;
};

TEST_F(Bot, LooksThenTapsToStartAndHoldsTheFinger) {
    seconds(0.8);
    EXPECT_FALSE(player->isMovable) << "a beat before the first tap";
    seconds(0.8);
    EXPECT_TRUE(player->isMovable) << "the tap started the run";
    EXPECT_TRUE(InputSupreme::IsFingerOnHold);
    seconds(3.0);
    EXPECT_TRUE(player->isRunNormal) << "the finger stays down, so the car never brakes";
}

TEST_F(Bot, SteersGentlyNearTheCentreWithAThumbsSpeed) {
    seconds(1.5);
    float widest = 0, worstMiss = 0;
    for (int i = 0; i < 8 * 60; ++i) {
        framesWatchingTheFinger(1);
        widest = std::max(widest, std::abs(player->TarSide));
        // The wish is worked out for the same moment as the player's state, so the miss measures
        // only how far the steering lags behind.
        const float want = Autoplayer::GentleWeave(*player, e.time().time);
        worstMiss = std::max(worstMiss, std::abs(player->TarSide - want));
    }
    EXPECT_GT(widest, 0.3f) << "it does steer";
    EXPECT_LT(widest, 0.7f) << "and keeps near the centre";
    EXPECT_LT(worstMiss, 0.1f);
    // 1.6 screen widths a second is 28.8 pixels a frame at 60 frames; the extra pixel allows for
    // rounding.
    EXPECT_LE(largestMove(), 1.6f * 1080 / 60 + 1) << "no faster than a thumb slides";
}

TEST_F(Bot, FollowsAChooserAndReleasesAtTheRoadsEnd) {
    bot->chooseSide = [](const PlayerCon&, double) { return 9.0f; };
    seconds(4.0);
    EXPECT_NEAR(player->TarSide, player->MoveClmap, 1e-4f) << "a wish beyond the clamp stops at the clamp";
    // The road is 30 long, which gives about 8.8 s here, on top of the 4 s already run.
    seconds(30.0 / 3.42);
    EXPECT_TRUE(player->IsEndRunning);
    e.runFrames(2);
    EXPECT_FALSE(InputSupreme::IsFingerOnHold);
    EXPECT_FALSE(bot->fingerDown());
}

TEST_F(Bot, AskTheEngineToQuitOnceTheLevelsAreDone) {
    // roadEndsReached is static and keeps counting across tests, so the limit is set one above its
    // present value.
    bot->setLevelLimit(PlayerCon::roadEndsReached + 1);
    seconds(1.5);
    EXPECT_FALSE(e.quitRequested());
    seconds(30.0 / 3.42 + 0.5);
    EXPECT_TRUE(e.quitRequested());
}

}  // namespace
