#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/services/Services.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/PlayerSeams.h"

namespace {

// A touch surface reduced to what the controller reads: the finger's state, its sideways
// movement in world units, and a first-press action.
struct Surface : rs::Component {
    bool held = false;
    float last = 0, cur = 0, sideDiff = 0, p2u = 8.505f / 1080.0f;
    float largestMove = 0;
    std::function<void()> firstPress;
    void update() override {
        for (const rs::PointerEvent& ev : engine().system<rs::Input>().events()) {
            if (ev.type == rs::PointerEvent::Type::Down) {
                held = true;
                last = cur = ev.position.x;
                if (auto action = std::exchange(firstPress, nullptr)) action();
            } else if (ev.type == rs::PointerEvent::Type::Move) {
                largestMove = std::max(largestMove, std::abs(ev.position.x - cur));
                cur = ev.position.x;
            } else {
                held = false;
            }
        }
        sideDiff = (cur - last) * p2u;
        last = cur;
    }
};

class Bot : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerSeams::Clear();
        dir = std::filesystem::temp_directory_path() / ("rs_bot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        e.system<rs::Screen>().setSize(1080, 1920);
        surface = &e.createGameObject("Surface").addComponent<Surface>();
        PlayerSeams::sideDiff = [this] { return surface->sideDiff; };
        PlayerSeams::isFingerOnHold = [this] { return surface->held; };
        PlayerSeams::assignOnFirstClickAction = [this](std::function<void()> a) { surface->firstPress = std::move(a); };

        rs::GameObject& mapObject = e.createGameObject("Map");
        rs::GameObject& last = e.createGameObject("LastRoadPos", &mapObject.transform());
        last.transform().setLocalPosition({0, 0, 30});
        mapObject.addComponent<MapInstance>().lastRoadPos = &last;
        player = &e.createGameObject("PlayerCon").addComponent<PlayerCon>();
        bot = &e.system<Autoplayer>();
        bot->setPlaying(true);
    }
    void TearDown() override {
        PlayerSeams::Clear();
        std::filesystem::remove_all(dir);
    }
    void seconds(double s) { e.runFrames(static_cast<int>(s * 60 + 0.5)); }

    rs::Engine e;
    std::filesystem::path dir;
    Surface* surface = nullptr;
    PlayerCon* player = nullptr;
    Autoplayer* bot = nullptr;
};

TEST_F(Bot, LooksThenTapsToStartAndHoldsTheFinger) {
    seconds(0.8);
    EXPECT_FALSE(player->isMovable) << "a beat before the first tap";
    seconds(0.8);
    EXPECT_TRUE(player->isMovable) << "the tap started the run";
    EXPECT_TRUE(surface->held);
    seconds(3.0);
    EXPECT_TRUE(player->isRunNormal) << "the finger stays down, so the car never brakes";
}

TEST_F(Bot, SteersGentlyNearTheCentreWithAThumbsSpeed) {
    seconds(1.5);
    float widest = 0, worstMiss = 0;
    for (int i = 0; i < 8 * 60; ++i) {
        e.runFrames(1);
        widest = std::max(widest, std::abs(player->TarSide));
        const float want = Autoplayer::GentleWeave(*player, e.time().time);
        worstMiss = std::max(worstMiss, std::abs(player->TarSide - want));
    }
    EXPECT_GT(widest, 0.3f) << "it does steer";
    EXPECT_LT(widest, 0.7f) << "and keeps near the centre";
    EXPECT_LT(worstMiss, 0.1f);
    EXPECT_LE(surface->largestMove, 1.6f * 1080 / 60 + 1) << "no faster than a thumb slides";
}

TEST_F(Bot, FollowsAChooserAndReleasesAtTheRoadsEnd) {
    bot->chooseSide = [](const PlayerCon&, double) { return 9.0f; };
    seconds(4.0);
    EXPECT_NEAR(player->TarSide, player->MoveClmap, 1e-4f) << "a wish beyond the clamp stops at the clamp";
    seconds(30.0 / 3.42);
    EXPECT_TRUE(player->IsEndRunning);
    e.runFrames(2);
    EXPECT_FALSE(surface->held);
    EXPECT_FALSE(bot->fingerDown());
}

TEST_F(Bot, AskTheEngineToQuitOnceTheLevelsAreDone) {
    bot->setLevelLimit(PlayerCon::roadEndsReached + 1);
    seconds(1.5);
    EXPECT_FALSE(e.quitRequested());
    seconds(30.0 / 3.42 + 0.5);
    EXPECT_TRUE(e.quitRequested());
}

}  // namespace
