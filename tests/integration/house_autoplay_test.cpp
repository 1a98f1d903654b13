/*
 * Plays the game twice on one preferences file to check that purchases survive a restart. The
 * first engine starts from a prepared save and lets the bot shop until the run begins, then the
 * saved data is checked. The second engine writes no save of its own, so what it shows comes from
 * what the first one stored. Both starts use the same settings and folder, which therefore has to
 * outlast both engines.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Transform.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/meta/DecorManager.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/PlayerCon.h"
#include "game/track/FuckingHuman.h"
#include "game/track/ManMan.h"

namespace {

// Counts from the money paid into each item, not from its unlocked flag, so the saved amounts can
// be checked separately from what the room shows. Empty list slots are skipped, and an item counts
// once its amount reaches the price.
int paidItems(const GameData& d, const DecorManager& house) {
    int paid = 0;
    for (const auto& item : house.decorList)
        if (item && d.decorMoneyFillerState[static_cast<int>(item->decorType)] >= item->requireMoney) ++paid;
    return paid;
}

// A player with 1350 money on the second level: from the menu the bot buys the 1000 character,
// then fills the two nearest items it can pay (200 and 150), and starts the run. After a restart
// the furniture stands in the room at once and the bought character is the one shown.
TEST(HouseAutoplay, TheBotBuysACharacterAndTwoItemsThatAStartLaterStillShows) {
    const auto dir = std::filesystem::temp_directory_path() / ("rs_house_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    GameSettings s;
    s.prefsPath = (dir / "prefs.db").string();
    s.eventsPath = (dir / "events.jsonl").string();
    {
        rs::Engine e;
        installGame(e, s);
        GameData saved = GameData::NewGameValues();
        saved.level = 1;
        saved.money = 1350;
        rs::Prefs& prefs = e.system<rs::Services>().prefs();
        prefs.setString(DataConvert::key, DataConvert::Write(saved));
        prefs.setInt("InToGame", 2710);
        e.system<rs::Reachability>().setOverride(true);
        e.system<Autoplayer>().setPlaying(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        // Remembers a visit to the house at any frame, since the house may already be closed again
        // when the player becomes movable.
        bool visited = false;
        const auto run = driver.runUntil(
            [&] {
                visited = visited || (DecorManager::cur && DecorManager::cur->IsInDecorMode());
                return PlayerCon::ins && PlayerCon::ins->isMovable;
            },
            60 * 120);
        ASSERT_TRUE(run.conditionMet) << "the run started after the shopping";
        EXPECT_TRUE(visited);
        const GameData& d = DataManager::ins->gameData;
        EXPECT_TRUE(d.charaterStateList[static_cast<int>(HumanType::BadBoi)]);
        EXPECT_EQ(d.curHumanType, HumanType::BadBoi);
        EXPECT_EQ(paidItems(d, *DecorManager::cur), 2);
        // 1350 - 1000 - 200 - 150 = 0, so any other purchase or a wrong price shows up here.
        EXPECT_EQ(d.money, 0);
        driver.finish();
    }
    {
        // A new engine on the same preferences path; the bot is not switched on here, so this
        // start only has to load and show.
        rs::Engine e;
        s.ads = "none";  // no finger closes the launch's app-open ad on this start
        installGame(e, s);
        e.system<rs::Reachability>().setOverride(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        ASSERT_TRUE(driver.runUntil([] { return PlayerCon::ins && DecorManager::cur && FuckingHuman::cur; }, 60 * 20).conditionMet);
        driver.runFrames(5);
        const GameData& d = DataManager::ins->gameData;
        DecorManager& house = *DecorManager::cur;
        EXPECT_EQ(paidItems(d, house), 2) << "the fills were saved";
        int shown = 0;
        for (const auto& item : house.decorList) {
            if (!item->isUnlock) continue;
            ++shown;
            EXPECT_TRUE(item->isUnlockOnStart);
            EXPECT_EQ(item->decorModelTrans->transform().localScale(), rs::Vec3(1.0f)) << "shown at once";
        }
        // The loop skips locked items and would pass with none unlocked, so the count is what
        // proves both are there.
        EXPECT_EQ(shown, 2);
        ASSERT_TRUE(FuckingHuman::cur->curMan);
        EXPECT_EQ(FuckingHuman::cur->curMan->humanType, HumanType::BadBoi) << "the driver is the bought character";
        // The house keeps its own character, separate from the driver checked above, so it is
        // opened to check that one too.
        house.EnterDecorMode();
        ASSERT_TRUE(house.curMan);
        EXPECT_EQ(house.curMan->humanType, HumanType::BadBoi) << "and so is the house's";
        house.ExitDecorMode();
        driver.finish();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
