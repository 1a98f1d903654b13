/*
 * Runs the game from an empty folder with the bot steering until the player reaches the end run,
 * then checks where the player stopped and what was logged. The engine lives in an inner block, so
 * it is shut down before the events log is read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/Json.h"
#include "game/Game.h"
#include "game/runner/Autoplayer.h"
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

}  // namespace
