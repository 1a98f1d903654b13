/*
 * Lets the bot play levels to the end of the road and checks what each kind of ending does and
 * pays. The long test watches a single run through a callback that sees every frame, notes money
 * and keys at the road end and at the victory, and settles the account when the transit screen
 * opens; afterwards it compares its totals with the save and the event log. The two shorter tests
 * write a save at a chosen level before the game starts, wait for the road end and then for the
 * victory screen. One measures the time between car stop and victory, the other counts the fallen
 * men.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/LevelFiles.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "engine/storage/Json.h"
#include "game/Game.h"
#include "game/car/Car.h"
#include "game/car/VehiclePart.h"
#include "game/core/CanvasTransit.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/endings/EndPlace.h"
#include "game/meta/CanvasCharecterShop.h"
#include "game/meta/DecorManager.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapFormula.h"
#include "game/runner/MapTunning.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasChest.h"
#include "game/meta/CanvasSellCar.h"
#include "game/runner/MapSoloQueue.h"
#include "game/screens/CanvasVictory.h"
#include "game/track/Zombies.h"

namespace {

// Removes what an earlier run left before creating the directory. The formula test calls this with
// the same tag for each of its cases and relies on starting empty every time.
std::filesystem::path freshDir(const std::string& tag) {
    const auto dir = std::filesystem::temp_directory_path() / ("rs_" + tag + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Polled from the first frame on, so it has to cope with a UI manager that does not exist yet.
bool victoryOpen() { return UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasVictory>(); }

// The money a crash ending pays, worked out from the car at the road's end and the stage's rows
// alone: 10 for every emoji block the car value breaks before the first too strong one (the last
// block is never crashed), or for every wall the weapons break (guns 2, rams 1, up to the shown
// walls).
int crashMoney(const MapTunning& map, int carValue) {
    // Needs the stage and the car of the current road end, so it is called while the ending is
    // running.
    const EndPlace& stage = *EndPlace::cur;
    if (map.ChosenEnding() == MapTunning::EndingKind::Emoji) {
        int broken = 0;
        // With damages 10, 20, 30 and a car value of 25, two blocks break and 20 is paid; a value
        // of 99 also breaks two, as the last block is left out. Writing the bound as i + 1 keeps
        // an empty list from wrapping the unsigned size.
        for (size_t i = 0; i + 1 < stage.emojiDamage.size() && carValue >= stage.emojiDamage[i]; ++i) ++broken;
        return 10 * broken;
    }
    if (map.ChosenEnding() == MapTunning::EndingKind::Wall) {
        int walls = 0;
        // Empty slots are skipped, and a part that is both a gun and a ram counts for both. One
        // gun and two rams make 2 + 1 + 1 = 4 walls; if only 3 are shown, the pay is 30.
        for (const auto& part : Car::cur->CurrentPartList()) {
            if (!part) continue;
            if (part->isGun) walls += stage.rangeNum;
            if (part->isWallDestructible) walls += stage.meleeNum;
        }
        return 10 * std::min(walls, map.wallNum);
    }
    // The other endings pay nothing at this point, and the caller takes any amount above 0 as the
    // mark of a crash run.
    return 0;
}

// From a fresh install the bot plays 24 road ends in one headless run, taking the plain reward of
// every victory: the saved level counts the victories, every victory paid its reward (and every
// crash run its blocks and walls; a trade level the sale less the purchase instead), a lost duel
// paid nothing and was played again, "level_complete" went out once per won level in order and
// "level_fail" once per lost duel, every third win unlocked the next character until none was
// left, and the trades left the bot owning three car models.
TEST(EndingsAutoplay, TwentyFourLevelsInOneRunFromAFreshInstall) {
    constexpr int kLevels = 24;
    const auto dir = freshDir("loop");
    int victories = 0, rewardsChecked = 0, crashLevels = 0, losses = 0, trades = 0;
    int expectedMoney = 0;
    int spentInHouse = 0, spentInShop = 0;  // what the bot paid between levels, seen frame by frame
    {
        // The engine and the driver live in this block only, so they are gone before the database
        // and the log are read below.
        rs::Engine e;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        s.eventsPath = (dir / "events.jsonl").string();
        installGame(e, s);
        e.system<rs::Reachability>().setOverride(true);
        Autoplayer& bot = e.system<Autoplayer>();
        bot.setPlaying(true);
        // The counter is static and may already have moved in an earlier test of the same process,
        // so the limit is set relative to its present value.
        bot.setLevelLimit(PlayerCon::roadEndsReached + kLevels);
        startGame(e);
        rs::HeadlessDriver driver(e);

        // The player whose road end was noted last. The ending runs for many frames, and this
        // keeps the figures from being taken again on each of them.
        const PlayerCon* seenEnd = nullptr;
        const EndPlace* firstStage = nullptr;
        bool wasOpen = false, wasReloading = false;
        int moneyAtRoadEnd = 0, moneyAtVictory = 0, keysAtVictory = 0, crash = 0, moneyLastFrame = -1;
        int tradeGain = 0;  // the open trade's sale less its purchase
        bool trading = false;
        // The callback serves as an observer and returns false on every path, so the run ends when
        // the bot quits or when the frame budget is used up: 10800 frames for each level, three
        // minutes at 60 frames a second.
        const auto run = driver.runUntil(
            [&] {
                DataManager* data = DataManager::ins.get();
                PlayerCon* player = PlayerCon::ins.get();
                if (!data) return false;
                // Spending shows as a drop in money from one frame to the next and is booked by
                // what is open at the time. The starting value of -1 keeps the first frame from
                // counting as a drop.
                if (moneyLastFrame > data->gameData.money) {
                    if (DecorManager::cur && DecorManager::cur->IsInDecorMode()) spentInHouse += moneyLastFrame - data->gameData.money;
                    if (UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasCharecterShop>())
                        spentInShop += moneyLastFrame - data->gameData.money;
                }
                moneyLastFrame = data->gameData.money;
                if (player && player->IsEndRunning && player != seenEnd) {
                    seenEnd = player;
                    if (!firstStage) firstStage = EndPlace::cur.get();
                    EXPECT_EQ(EndPlace::cur.get(), firstStage) << "one stage for every level, kept across reloads";
                    moneyAtRoadEnd = data->gameData.money;
                    // Reset for each road end, so a map that is not a tuning map expects no crash
                    // pay instead of inheriting the last one.
                    crash = 0;
                    if (const auto* map = dynamic_cast<const MapTunning*>(MapInstance::Cur.get()))
                        crash = crashMoney(*map, data->gameData.curCarValue);
                    if (crash > 0) ++crashLevels;
                }
                const bool open = victoryOpen();
                // True only on the frame the screen opens, so a victory counts once however long
                // it stays. The crash money must already be paid by then, and the figures noted
                // here are the base for the reward check at the reload.
                if (open && !wasOpen) {
                    ++victories;
                    EXPECT_EQ(data->gameData.money - moneyAtRoadEnd, crash) << "victory " << victories << ": the crash run paid";
                    moneyAtVictory = data->gameData.money;
                    keysAtVictory = data->gameData.key;
                    expectedMoney += crash;
                }
                wasOpen = open;
                // The prices are copied on each frame the trade screen is open, because they are
                // needed at the reload, when that screen may be closed.
                if (UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasSellCar>()) {
                    const CanvasSellCar* sell = UIManager::ins->GetUICanvas<CanvasSellCar>();
                    trading = true;
                    tradeGain = sell->sellCarPrice - sell->buyCarPrice;
                }
                // The opening of the transit screen closes the account of a level. The order of
                // the cases matters: a lost duel is tested first, as it had no victory to measure
                // from, then a trade, and what remains is a plain reward.
                const bool reloading = UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasTransit>();
                const auto* duel = dynamic_cast<const MapSoloQueue*>(MapInstance::Cur.get());
                if (reloading && !wasReloading && duel && !duel->Won()) {
                    ++losses;
                    EXPECT_EQ(data->gameData.money, moneyAtRoadEnd) << "a lost duel pays nothing";
                } else if (reloading && !wasReloading && trading) {
                    ++rewardsChecked;
                    ++trades;
                    trading = false;
                    EXPECT_EQ(data->gameData.money - moneyAtVictory, tradeGain) << "victory " << victories << ": the trade";
                    expectedMoney += tradeGain;
                } else if (reloading && !wasReloading) {
                    ++rewardsChecked;
                    // With three keys the chests open first: each key opens one for 100 to 500.
                    const int opened = keysAtVictory - data->gameData.key;
                    // Takes off the plain reward of 100, which leaves the chest money. Three keys
                    // used and 1000 gained leave 900, a whole number of steps between the least,
                    // 300, and the most, 1500.
                    const int chests = data->gameData.money - moneyAtVictory - 100;
                    EXPECT_EQ(chests % CanvasChest::kPrizeStep, 0) << "victory " << victories << " paid its reward";
                    EXPECT_GE(chests, opened * CanvasChest::kPrizeStep) << "victory " << victories;
                    EXPECT_LE(chests, opened * CanvasChest::kPrizeStep * CanvasChest::kPrizeSteps) << "victory " << victories;
                    if (opened == 0) {
                        EXPECT_EQ(chests, 0) << "victory " << victories << " paid its reward";
                    }
                    // Books only the least that the opened chests can pay, which makes the
                    // expected money a lower bound.
                    expectedMoney += 100 + opened * CanvasChest::kPrizeStep;
                }
                wasReloading = reloading;
                return false;
            },
            60LL * 60 * 3 * kLevels);
        // A run that used up its frames would not have asked to quit, so this tells a stuck bot
        // from one that finished its levels.
        ASSERT_TRUE(run.quitRequested) << "the bot stops after its levels; victories " << victories;
        driver.finish();
    }
    // Every road end must come out as either a victory or a lost duel; a level that ended in
    // neither way would show up here.
    EXPECT_EQ(victories + losses, kLevels);
    EXPECT_EQ(rewardsChecked, victories);
    EXPECT_EQ(trades, 2) << "the trade levels sold and bought";
    EXPECT_GE(crashLevels, 3) << "emoji rows and walls paid on the way";

    rs::Prefs prefs(dir / "prefs.db");
    const auto read = DataConvert::Read(prefs.getString(DataConvert::key, ""));
    ASSERT_TRUE(read.data);
    const GameData& saved = *read.data;
    // Levels count from 0 and a lost duel does not advance them, so the saved number equals the
    // wins.
    EXPECT_EQ(saved.level, victories);
    // The saved money is what is left after shopping, so the spending seen between levels is added
    // back before comparing.
    EXPECT_GE(saved.money + spentInHouse + spentInShop, expectedMoney) << "pickups on the road may add more";
    int filled = 0;
    for (int fill : saved.decorMoneyFillerState) filled += fill;
    EXPECT_EQ(filled, spentInHouse) << "what went into the house is in the furniture";
    // Each win without a trade adds at least 100. The bound also asks that the trades together
    // cost no more than the crash and chest money brought in.
    EXPECT_GE(expectedMoney, 100 * (victories - trades));
    EXPECT_GE(std::count(saved.carUnlockStatus.begin(), saved.carUnlockStatus.end(), true), 3) << "three car models";
    // Wins 3, 6, 9 and 12 unlocked the four locked characters; later wins had nothing to earn.
    EXPECT_EQ(saved.charaterStateList, std::vector<bool>(kHumanTypeCount, true));
    // The target has moved past the last character type, which is how the save says that nobody is
    // left to unlock.
    EXPECT_EQ(static_cast<int>(saved.targetHumanToUnlock), kHumanTypeCount);
    EXPECT_EQ(saved.curHumanType, HumanType::FatRich);
    EXPECT_EQ(saved.lastUnlockHuman, HumanType::FatRich);
    EXPECT_EQ(saved.currentHumanUnlockProgress, 0);

    std::ifstream in(dir / "events.jsonl");
    std::vector<std::string> completed;
    int failed = 0;
    for (std::string line; std::getline(in, line);) {
        const rs::Json j = rs::Json::parse(line);
        if (j.value("event", "") == "level_fail") ++failed;
        if (j.value("event", "") != "level_complete") continue;
        const rs::Json& p = j["params"];
        completed.push_back(p.value("level", "?"));
        EXPECT_TRUE(p.contains("timeplayed")) << line;
    }
    // Comparing the whole list with "0", "1", "2" and so on finds a missing, a repeated and a
    // misplaced event alike.
    std::vector<std::string> levels;
    for (int i = 0; i < victories; ++i) levels.push_back(std::to_string(i));
    EXPECT_EQ(completed, levels) << "one \"level_complete\" per won level, in order";
    EXPECT_EQ(failed, losses) << "one \"level_fail\" per lost duel";
    std::filesystem::remove_all(dir);
}

// On the formula maps the victory screen opens a fixed time after the car comes to rest on the
// platform: the tuning map's show 0.32 + 4.16 + 1.564 s, the formula map's 0.32 + 4.16 + 2.94 s.
TEST(EndingsAutoplay, TheFormulaShowOpensTheVictoryOnTime) {
    // The sums come to 6.044 s for the tuning map and 7.42 s for the formula map. The levels are
    // indexes from 0, while the trace text shows them counted from 1.
    const struct {
        int level;
        bool formulaMap;
        double seconds;
    } cases[] = {{0, false, 0.32 + 4.16 + 1.564}, {5, true, 0.32 + 4.16 + 2.94}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level + 1));
        const auto dir = freshDir("formula");
        rs::Engine e;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        installGame(e, s);
        GameData saved = GameData::NewGameValues();
        saved.level = c.level;
        e.system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
        e.system<rs::Reachability>().setOverride(true);
        e.system<Autoplayer>().setPlaying(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        ASSERT_TRUE(driver.runUntil([] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 150).conditionMet);
        // Makes sure that the level loaded is of the kind its expected time belongs to, since the
        // two maps differ only in the last part of the show.
        EXPECT_EQ(dynamic_cast<MapFormula*>(MapInstance::Cur.get()) != nullptr, c.formulaMap);
        if (auto* tunning = dynamic_cast<MapTunning*>(MapInstance::Cur.get())) {
            EXPECT_EQ(tunning->ChosenEnding(), MapTunning::EndingKind::Formula);
        }
        // The loss of isMovable marks the car's rest and starts the clock, so it has to be awaited
        // separately from the road end, where the car still rolls.
        ASSERT_TRUE(driver.runUntil([] { return !PlayerCon::ins->isMovable; }, 60 * 20).conditionMet);
        const double stopped = e.time().time;
        const rs::Vec3 rest = Car::cur->rotatePivot->transform().position();
        EXPECT_NEAR(rest.z, EndPlace::cur->carFormulaPos->transform().position().z, 0.02f)
            << "the turntable pivot comes to rest level with the platform's anchor";
        ASSERT_TRUE(driver.runUntil(victoryOpen, 60 * 20).conditionMet);
        // Both moments are seen only once a frame, so the measured time can be off by about a
        // frame; the tolerance is one and a half frames, 0.025 s.
        EXPECT_NEAR(e.time().time - stopped, c.seconds, 1.5 / 60);
        EXPECT_EQ(Car::cur->transform().parent(), &Car::cur->rotatePivot->transform()) << "the car turned on its pivot";
        EXPECT_FALSE(EndPlace::cur->TurntableTween().isActive()) << "the turn ended before the victory";
        std::filesystem::remove_all(dir);
    }
}

// On a fat-man street the steering stays with the player: the bot drives at the men, and the ones
// the car reaches fall over.
TEST(EndingsAutoplay, OnAFatManStreetTheBotKnocksMenOver) {
    const auto dir = freshDir("fatman");
    rs::Engine e;
    GameSettings s;
    s.prefsPath = (dir / "prefs.db").string();
    installGame(e, s);
    GameData saved = GameData::NewGameValues();
    // The level is found by its flag in the level files and not by a fixed number, so the test
    // still finds a street when levels are reordered.
    saved.level = test::firstLevelHolding("\"isFatManEnd\": true");
    ASSERT_GE(saved.level, 0) << "a level ends in a fat-man street";
    e.system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
    e.system<rs::Reachability>().setOverride(true);
    e.system<Autoplayer>().setPlaying(true);
    startGame(e);
    rs::HeadlessDriver driver(e);
    ASSERT_TRUE(driver.runUntil([] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 150).conditionMet);
    const auto* map = dynamic_cast<const MapTunning*>(MapInstance::Cur.get());
    ASSERT_TRUE(map && map->ChosenEnding() == MapTunning::EndingKind::FatMan) << "the level flagged for it is a fat-man street";
    ASSERT_TRUE(driver.runUntil(victoryOpen, 60 * 40).conditionMet) << "the street ends in a win";
    // Counted after the victory has opened, when the drive down the street is over; a man counts
    // as fallen if his animation is in the "Die" state.
    int fallen = 0;
    for (const auto& man : EndPlace::cur->fatManTransList)
        fallen += man->getComponent<FatMan>()->anim->IsInState("Die") ? 1 : 0;
    EXPECT_GE(fallen, 3);
    // Although the steering was free on the street, the player must finish on the stop point,
    // within a thousandth of a unit.
    EXPECT_LT(glm::distance(PlayerCon::ins->transform().position(), EndPlace::cur->fatManStopTrans->transform().position()),
              1e-3f);
    std::filesystem::remove_all(dir);
}

}  // namespace
