/*
 * Plays one drag-race level headless from the road to the victory screen and checks the race, the
 * save and the event log. The run goes in three waits, each relying on the one before: the end of
 * the road, the start of the race, then the victory. The last wait also records the best values
 * seen on the way. Those are plain numbers kept outside the engine's block, so they can be checked
 * once the engine is gone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/LevelFiles.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "engine/storage/Json.h"
#include "game/Game.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/endings/CanvasRacing.h"
#include "game/endings/EndPlace.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapTunning.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasVictory.h"

namespace {

bool raceVictoryOpen() { return UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasVictory>(); }
// Null while the race screen is not open, so the waits below can ask on every frame, even before
// there is a UIManager.
CanvasRacing* raceScreen() {
    return UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasRacing>() ? UIManager::ins->GetUICanvas<CanvasRacing>()
                                                                                : nullptr;
}

// The bot plays a race level from the road to the victory: its car crosses the finish line after
// the bot has shifted up on the gauge, the level counts once ("level_complete" and the saved
// level), and the race tutorial is marked as seen.
TEST(RaceAutoplay, TheBotRacesToTheFinishAndWinsTheLevel) {
    // The process id keeps test processes running side by side out of each other's files; a
    // directory left under the same id is cleared first.
    const auto dir = std::filesystem::temp_directory_path() / ("rs_race_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const int raceLevel = test::firstLevelHolding("\"isRacingEnd\": true");
    ASSERT_GE(raceLevel, 0) << "a level ends in a drag race";
    int gears = 0;
    // The start value lies far behind any road position, so the first one measured replaces it.
    float finishZ = 0.0f, furthest = -1e9f, timeScale = 0.0f;
    {
        rs::Engine e;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        s.eventsPath = (dir / "events.jsonl").string();
        installGame(e, s);
        GameData saved = GameData::NewGameValues();
        saved.level = raceLevel;
        // The save has to be in the prefs before startGame, or the run would not begin on the race
        // level.
        e.system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
        e.system<rs::Reachability>().setOverride(true);
        e.system<Autoplayer>().setPlaying(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        ASSERT_TRUE(driver.runUntil([] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 150).conditionMet);
        // The cast gives null when there is no map or it is of another kind, and the assert below
        // stops the test before it is used.
        const auto* map = dynamic_cast<const MapTunning*>(MapInstance::Cur.get());
        ASSERT_TRUE(map && map->ChosenEnding() == MapTunning::EndingKind::Racing);
        ASSERT_TRUE(driver.runUntil([] { return raceScreen() && raceScreen()->isRace; }, 60 * 10).conditionMet)
            << "the race starts after its count-down";
        // Copied now as a number, because it is compared after the engine and its objects are
        // destroyed.
        finishZ = EndPlace::cur->racePlayerEndTrans->transform().position().z;
        const auto run = driver.runUntil(
            [&] {
                if (const CanvasRacing* r = raceScreen()) {
                    // The highest value is kept, not the last: gears 1, 2, 3 and then a closed
                    // screen still leave 3.
                    gears = std::max(gears, r->curGear);
                    timeScale = std::max(timeScale, r->curTimeScaleSpeed);
                }
                if (PlayerCon::ins) furthest = std::max(furthest, PlayerCon::ins->transform().position().z);
                return raceVictoryOpen();
            },
            60 * 60);
        ASSERT_TRUE(run.conditionMet) << "the race ends in a win";
        // The save moves on to the next level, while the event checked below names the level just
        // played.
        EXPECT_EQ(DataManager::ins->gameData.level, raceLevel + 1) << "the level counts";
        EXPECT_TRUE(e.system<rs::Services>().prefs().has(CanvasRacing::RACING_TUT));
        driver.finish();
    }
    EXPECT_GE(furthest, finishZ) << "the player's car reached the finish line";
    EXPECT_GE(gears, 3) << "the bot shifted on the gauge";
    EXPECT_GT(timeScale, 1.1f) << "its shifts made the car faster";

    std::ifstream in(dir / "events.jsonl");
    int completed = 0;
    for (std::string line; std::getline(in, line);) {
        const rs::Json j = rs::Json::parse(line);
        // Lines without an event, such as ad lines, read as an empty string and are passed over.
        if (j.value("event", "") == "level_complete") {
            ++completed;
            // The level is logged as text; a missing one reads as "?", which matches no number and
            // so fails.
            EXPECT_EQ(j["params"].value("level", "?"), std::to_string(raceLevel)) << line;
        }
    }
    EXPECT_EQ(completed, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
