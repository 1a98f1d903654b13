#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/integration/HeadlessGame.h"

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/Game.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"

namespace {

// The first launch of the real game, headless: the bot finger plays the first level to the end
// of its road.
TEST(AutoplayLevel, TheBotPlaysTheFirstLevelToTheRoadsEndFromAFreshInstall) {
    // The process id keeps simultaneous runs out of each other's files.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rs_autoplay_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        rs::Engine e;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        s.eventsPath = (dir / "events.jsonl").string();
        installGame(e, s);
        e.system<rs::Reachability>().setOverride(true);
        e.system<Autoplayer>().setPlaying(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        // Gives up after 7200 frames, two minutes at 60 frames a second, so a stuck bot fails the
        // test instead of hanging it.
        const auto run = driver.runUntil([] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 120);
        ASSERT_TRUE(run.conditionMet) << "the road's end was reached; frames " << run.frames << " quit " << run.quitRequested
                                      << " player " << static_cast<bool>(PlayerCon::ins) << " moving "
                                      << (PlayerCon::ins && PlayerCon::ins->isMovable);
        ASSERT_TRUE(MapInstance::Cur);
        EXPECT_EQ(MapInstance::Cur->gameObject().name(), "Level_1");
        EXPECT_LT(glm::distance(PlayerCon::ins->transform().position(), MapInstance::Cur->lastRoadPos->transform().position()),
                  1e-3f);
        // The sideways target has to stay within the clamp on both sides, hence the absolute
        // value.
        EXPECT_LE(std::abs(PlayerCon::ins->TarSide), PlayerCon::ins->MoveClmap);
        driver.runFrames(10);
    }
    std::ifstream in(dir / "events.jsonl");
    int starts = 0;
    // A line without an event field counts as an empty name instead of throwing.
    for (std::string line; std::getline(in, line);)
        if (rs::Json::parse(line).value("event", "") == "level_start") ++starts;
    EXPECT_EQ(starts, 1);
    std::filesystem::remove_all(dir);
}

class AutoplayRoad : public test::HeadlessGame {};

// A hold that began on a screen over the road (a garage's screen closing under the thumb) never
// reached the road's surface: the car brakes to a stop, and the bot lifts its thumb and presses
// again, as a player would, instead of holding a finger the road does not feel.
TEST_F(AutoplayRoad, AHoldTheRoadNeverFeltIsPressedAgain) {
    GameData saved = GameData::NewGameValues();
    saved.level = 3;
    startFrom(saved, "watch");
    ASSERT_TRUE(driver->runUntil([] { return PlayerCon::ins && PlayerCon::ins->isRunNormal; }, 60 * 30).conditionMet)
        << "the bot starts the run";
    driver->advance(60);
    Autoplayer& bot = engine->system<Autoplayer>();
    ASSERT_TRUE(bot.fingerDown() && InputSupreme::IsFingerOnHold);
    // A full-screen screen takes the next press; the bot lifts and presses again beneath it.
    rs::RectTransform& cover = rs::createRect(*engine, "Cover");
    cover.gameObject().addComponent<rs::Canvas>().sortingOrder = 500;
    cover.gameObject().addComponent<rs::UiImage>().color = {0, 0, 0, 0};
    const rs::Vec2 centre{540.0f, 1728.0f};
    bot.release();
    bot.press(centre);
    driver->advance(2);
    ASSERT_FALSE(InputSupreme::IsFingerOnHold) << "the press went to the cover";
    engine->destroy(cover.gameObject());
    driver->advance(60);
    const float z = PlayerCon::ins->transform().position().z;
    driver->advance(120);
    EXPECT_TRUE(InputSupreme::IsFingerOnHold) << "the bot's thumb is on the road again";
    EXPECT_GT(PlayerCon::ins->transform().position().z, z + 3.0f) << "the car drives on";
}

}  // namespace
