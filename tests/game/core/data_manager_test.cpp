/*
 * Checks how the saved game is loaded, repaired, migrated and written, using a real SQLite
 * settings file and a log of analytics events with one JSON object per line. Tests store a record
 * as text under "Data", start a manager, which reads it on its first tick, and then compare
 * gameData, the stored text and the copies under "Data.corrupt". DataConvert turns a record into
 * text and back and repairs it, while DataManager settles pending deals and decides when to write.
 * Lock tests open a second connection to the same database file. Tests that start several managers
 * destroy each one before the next.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/core/DataManager.h"
#include "game/services/AnalyticsManager.h"

namespace {

using Json = nlohmann::ordered_json;

// An engine with stored settings in a fresh file, an events log, and the analytics singleton.
class SaveData : public ::testing::Test {
protected:
    // The process id and the test's name keep test processes that run side by side out of each
    // other's files, and remove_all clears what an earlier run with the same id may have left. The
    // paths are set before any manager exists, because a manager reads its record as soon as it
    // starts.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rs_save_" + std::to_string(::getpid()) + "_" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        services().setPrefsPath((dir / "prefs.db").string());
        services().eventLog().open((dir / "events.jsonl").string());
        // Debug builds send no game events, so the flag is turned off here; otherwise each test
        // that reads the event log would find it empty.
        e.createGameObject("analytics").addComponent<AnalyticsManager>().isDebugBuild = false;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    rs::Services& services() { return e.system<rs::Services>(); }
    rs::Prefs& prefs() { return services().prefs(); }

    // The returned reference lasts only as long as the game object. Anything a test wants loaded
    // must be stored under "Data" before this call, since the tick inside it does the reading.
    DataManager& startManager() {
        DataManager& m = e.createGameObject("data").addComponent<DataManager>();
        e.tick(1.0 / 60);  // the record loads when the manager starts
        return m;
    }
    // Reads the log from its beginning, so the names cover everything since the file was opened.
    // Tests that want the events of one case alone remove the file and open it again. A line
    // without an "event" member is passed over, and a line that is not JSON throws and fails the
    // test.
    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            const Json j = Json::parse(line);
            if (j.contains("event")) names.push_back(j["event"]);
        }
        return names;
    }
    // Json is the ordered variant, which keeps members as they stand in the text, so tests can
    // compare the stored order as well as the values.
    Json storedRecord() { return Json::parse(prefs().getString("Data")); }

    std::filesystem::path dir;
    rs::Engine e;
};

TEST_F(SaveData, NewGameIsStoredInTableOrderAtTheFirstSave) {
    DataManager& m = startManager();
    EXPECT_TRUE(m.isLoaded());
    EXPECT_FALSE(prefs().has("Data")) << "a new record waits for a save trigger";
    // Quitting is one of the save triggers, and the first in this test, so what is read next comes
    // from this one write.
    e.applicationQuit();
    const Json j = storedRecord();
    std::vector<std::string> order;
    for (auto it = j.begin(); it != j.end(); ++it) order.push_back(it.key());
    const std::vector<std::string> expected = {
        "dataKey", "isFirstOpen", "itemDictVer", "level", "isMusicOn", "isSoundOn", "isVibrateOn",
        "baseOpenTimeLong", "money", "key", "levelCheckpointStart", "levelCheckPointEnd", "curCarType",
        "curHumanType", "decorMoneyFillerState", "curCarValue", "lastChangeLevel", "charaterStateList",
        "characterAdsAbleState", "isNotSellCar", "notSellCarPenaltyMoneyValue", "isNotBuyCar",
        "notBuyCarPenaltyValue", "lastUnlockHuman", "targetHumanToUnlock", "currentHumanUnlockProgress",
        "isPercentIncrease", "carUnlockStatus"};
    EXPECT_EQ(order, expected);
    // This marker decides whether a record is accepted at all: one with another value is dropped
    // and a new game starts.
    EXPECT_EQ(j["dataKey"], 10320232);
    EXPECT_EQ(j["baseOpenTimeLong"], 637765920000000000LL);
    EXPECT_EQ(j["itemDictVer"], 0);
    EXPECT_EQ(j["lastChangeLevel"], -1);
    EXPECT_EQ(j["targetHumanToUnlock"], 1);
    EXPECT_EQ(j["decorMoneyFillerState"].size(), 22u);
    // Only the first character and the first car start unlocked. The list lengths matter as much
    // as the values, because a list loaded at another length is replaced or resized.
    EXPECT_EQ(j["charaterStateList"], Json::parse("[true,false,false,false,false]"));
    EXPECT_EQ(j["characterAdsAbleState"], Json::parse("[true,true,true,true,true]"));
    EXPECT_EQ(j["carUnlockStatus"], Json::parse("[true,false,false,false,false,false,false]"));
}

TEST_F(SaveData, WrongMarkerStartsANewGame) {
    Json old = Json::parse(DataConvert::Write(GameData::NewGameValues()));
    // Everything but the marker and the money is a valid new game, so a balance of 0 afterwards
    // can only mean that the whole record was dropped.
    old["dataKey"] = 0;
    old["money"] = 999;
    prefs().setString("Data", old.dump());
    EXPECT_EQ(startManager().gameData.money, 0);
}

TEST_F(SaveData, PendingSaleIsSettledOnceAtLoad) {
    GameData d = GameData::NewGameValues();
    d.money = 100;
    d.isNotSellCar = true;
    d.notSellCarPenaltyMoneyValue = 500;
    d.isNotBuyCar = true;
    d.notBuyCarPenaltyValue = 180;
    prefs().setString("Data", DataConvert::Write(d));
    DataManager& m = startManager();
    // 100 in hand plus 500 for the sale minus 180 for the purchase gives 420. The load also clears
    // both flags, which is what keeps the deal from being counted again.
    EXPECT_EQ(m.gameData.money, 420);
    EXPECT_FALSE(m.gameData.isNotSellCar);
    EXPECT_FALSE(m.gameData.isNotBuyCar);
    m.SaveData();
    // Loads the record just saved. Had the flags been stored as still set, this would pay out a
    // second time.
    m.LoadData();
    EXPECT_EQ(m.gameData.money, 420) << "loading again changes nothing";
}

TEST_F(SaveData, PendingPurchaseAloneIsNotSettled) {
    GameData d = GameData::NewGameValues();
    d.money = 100;
    d.isNotBuyCar = true;
    d.notBuyCarPenaltyValue = 80;
    prefs().setString("Data", DataConvert::Write(d));
    DataManager& m = startManager();
    // With no sale pending, the purchase stays open: the balance remains 100 and does not drop to
    // 20, and the flag is kept.
    EXPECT_EQ(m.gameData.money, 100);
    EXPECT_TRUE(m.gameData.isNotBuyCar);
}

TEST_F(SaveData, MigrationGrowsListsOnlyForOldVersions) {
    // An old record grows its lists with false entries; a current one is not migrated, and a list
    // it holds at the wrong length is replaced by the new-game list (all characters ad-unlockable).
    struct Case {
        int version;
        size_t characters, decor;
        size_t expectCharacters, expectDecor;
        bool lastAdsAble;
    };
    // Version 5 with 4 characters is migrated: the list grows to 5 and the new entry is false.
    // Version 6 with 4 is not migrated, so the list of the wrong length gives way to the new-game
    // one, whose last ad entry is true. Version 6 with the right lengths keeps its stored false.
    for (const Case c : {Case{5, 4, 20, 5, 22, false}, Case{6, 4, 20, 5, 22, true}, Case{6, 5, 22, 5, 22, false}}) {
        GameData d = GameData::NewGameValues();
        d.itemDictVer = c.version;
        d.charaterStateList.resize(c.characters);
        // All entries are false, unlike in a new game, so a true one after the load can only have
        // come from the new-game list.
        d.characterAdsAbleState.assign(c.characters, false);
        d.decorMoneyFillerState.resize(c.decor);
        prefs().setString("Data", DataConvert::Write(d));
        DataManager& m = startManager();
        EXPECT_EQ(m.gameData.itemDictVer, 6);
        EXPECT_EQ(m.gameData.charaterStateList.size(), c.expectCharacters) << "version " << c.version;
        EXPECT_EQ(m.gameData.decorMoneyFillerState.size(), c.expectDecor) << "version " << c.version;
        EXPECT_EQ(m.gameData.characterAdsAbleState.back(), c.lastAdsAble) << "version " << c.version;
        EXPECT_FALSE(m.gameData.charaterStateList.back());
        e.destroyImmediate(m.gameObject());
    }
}

TEST_F(SaveData, FurnitureFillsOfAnOddListSurviveTheLoad) {
    struct Case {
        std::vector<int> stored;
        int firstAfter, lastAfter;
    };
    // A short list is padded with zeros and a long one is cut, while negative fills become 0. So
    // {600, 40, -5} keeps 600 and 40, loses the -5 and ends in 0; thirty entries of 120 are cut to
    // kDecorTypeCount; and {-3, 7} starts with 0.
    for (const Case& c : {Case{{600, 40, -5}, 600, 0}, Case{std::vector<int>(30, 120), 120, 120},
                          Case{{-3, 7}, 0, 0}}) {
        GameData d = GameData::NewGameValues();
        d.decorMoneyFillerState = c.stored;
        prefs().setString("Data", DataConvert::Write(d));
        DataManager& m = startManager();
        const std::vector<int>& fills = m.gameData.decorMoneyFillerState;
        ASSERT_EQ(fills.size(), size_t(kDecorTypeCount)) << "stored " << c.stored.size();
        EXPECT_EQ(fills.front(), c.firstAfter) << "what was paid is kept";
        EXPECT_EQ(fills.back(), c.lastAfter);
        EXPECT_GE(*std::min_element(fills.begin(), fills.end()), 0);
        if (c.stored.size() > 1 && c.stored[1] == 40) {
            EXPECT_EQ(fills[1], 40);
        }
        e.destroyImmediate(m.gameObject());
    }
}

TEST_F(SaveData, UnreadableRecordIsKeptAsideAndANewGameStarts) {
    prefs().setString("Data", "{not json");
    std::vector<std::string> errors;
    // setSink hands back the sink it replaces. The new one refers to the local errors list, so the
    // old sink has to be back in place before the test ends.
    auto old = rs::log::setSink([&](rs::log::Level l, std::string_view m) {
        if (l == rs::log::Level::Error) errors.emplace_back(m);
    });
    DataManager& m = startManager();
    rs::log::setSink(old);
    EXPECT_EQ(m.gameData.dataKey, 10320232);
    EXPECT_EQ(prefs().getString("Data.corrupt"), "{not json");
    ASSERT_FALSE(errors.empty());
    // The message has to name the key that holds the copy, so that whoever reads the log can find
    // the original text.
    EXPECT_NE(errors[0].find("Data.corrupt"), std::string::npos);
}

TEST_F(SaveData, WrongTypedMemberKeepsTheRestAndTheOriginal) {
    Json j = Json::parse(DataConvert::Write(GameData::NewGameValues()));
    j["money"] = "lots";
    j["level"] = 12;
    prefs().setString("Data", j.dump());
    DataManager& m = startManager();
    EXPECT_EQ(m.gameData.level, 12);
    EXPECT_EQ(m.gameData.money, 0);
    // Level 12 was usable and kept, but the stored text is still set aside whole, since the next
    // save replaces "Data" and with it the value that could not be read.
    EXPECT_EQ(prefs().getString("Data.corrupt"), j.dump());
}

TEST_F(SaveData, SavesOnPauseAndQuitNotOnResume) {
    DataManager& m = startManager();
    m.gameData.money = 7;
    // Resuming comes first, while nothing has been stored yet. If it saved, "Data" would already
    // exist here.
    e.applicationPause(false);
    EXPECT_FALSE(prefs().has("Data"));
    e.applicationPause(true);
    EXPECT_EQ(storedRecord()["money"], 7);
    m.gameData.money = 8;
    e.applicationQuit();
    EXPECT_EQ(storedRecord()["money"], 8);
}

TEST_F(SaveData, CurrencyOperations) {
    DataManager& m = startManager();
    std::vector<bool> moneyEvents, keyEvents;
    const int a = DataManager::onMoneyChange.subscribe([&](bool fx) { moneyEvents.push_back(fx); });
    const int b = DataManager::onKeyChange.subscribe([&](bool fx) { keyEvents.push_back(fx); });
    m.gameData.money = 30;
    m.AddMoney(-50, true);
    // 30 - 50 is -20, which is held at 0. Keys have no such floor: 0 - 1 stays -1 below.
    EXPECT_EQ(m.gameData.money, 0);
    m.AddKey(-1, false);
    EXPECT_EQ(m.gameData.key, -1);
    // One entry for each call, carrying the flag that was passed to it.
    EXPECT_EQ(moneyEvents, std::vector<bool>{true});
    EXPECT_EQ(keyEvents, std::vector<bool>{false});
    // The events are static and the handlers refer to local vectors, so a handler left subscribed
    // would write into dead memory when a later test changes money or keys.
    DataManager::onMoneyChange.unsubscribe(a);
    DataManager::onKeyChange.unsubscribe(b);
}

TEST_F(SaveData, StartCheckpointsFollowTheFirstTimeRule) {
    DataManager& m = startManager();
    m.gameData.levelCheckpointStart = 3;  // levels 0 to 2 were started before
    m.gameData.level = 3;
    m.LogStart();
    // The first call at level 3 sends the checkpoint and moves the counter past that level, so
    // this repeat sends only level_start. The later jump to level 7 sends one again: skipped
    // levels do not hold it back.
    m.LogStart();
    m.gameData.level = 7;
    m.LogStart();
    const auto names = eventNames();
    EXPECT_EQ(names, (std::vector<std::string>{"check_point_start_03", "level_start", "level_start",
                                               "check_point_start_07", "level_start"}));
}

TEST_F(SaveData, CheckpointsSkipHighLevelsUnlessRemainderFour) {
    struct Case {
        int level;
        bool checkpoint;
    };
    // 14, 19 and 24 leave 4 when divided by 5 and send a checkpoint, while 15 and 20 leave 0 and
    // send none. Levels 3 and 7 in the test above send one without that remainder, so it is asked
    // for only at higher levels.
    for (const Case c : {Case{19, true}, Case{20, false}, Case{14, true}, Case{15, false}, Case{24, true}}) {
        DataManager& m = startManager();
        m.gameData.levelCheckpointStart = 0;
        m.gameData.level = c.level;
        // Starts an empty log for this case. The log is opened again after the removal because the
        // old open file no longer has a name that eventNames could read it by.
        std::filesystem::remove(dir / "events.jsonl");
        services().eventLog().open((dir / "events.jsonl").string());
        m.LogStart();
        const auto names = eventNames();
        EXPECT_EQ(names.size(), c.checkpoint ? 2u : 1u) << "level " << c.level;
        EXPECT_EQ(names.back(), "level_start");
        // The counter goes up by one from 0, not to the level played, and does so even where no
        // checkpoint was sent.
        EXPECT_EQ(m.gameData.levelCheckpointStart, 1);
        e.destroyImmediate(m.gameObject());
    }
}

TEST_F(SaveData, CompletionReportsWholeSecondsHalvesToEven) {
    DataManager& m = startManager();
    e.time().time = 100.0;  // exact in a float, so the halves stay halves
    // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14. Rounding halves up
    // would give 13 for the first and plain truncation 13 for the second, so the pair rules out
    // both.
    for (const auto& [played, expected] : {std::pair{12.5, "12"}, std::pair{13.5, "14"}}) {
        // The stored value is the moment the level began, 87.5 for the first case, and the time
        // played is the clock minus that.
        prefs().setFloat("TimePlayPro", static_cast<float>(e.time().time - played));
        std::filesystem::remove(dir / "events.jsonl");
        services().eventLog().open((dir / "events.jsonl").string());
        m.LogComplete();
        std::ifstream in(dir / "events.jsonl");
        Json last;
        for (std::string line; std::getline(in, line);) last = Json::parse(line);
        EXPECT_EQ(last["event"], "level_complete");
        EXPECT_EQ(last["params"]["timeplayed"], expected);
    }
    // The default of -1 tells a counter that was written as 0 from one that was not written at
    // all.
    EXPECT_EQ(prefs().getInt("Fail time", -1), 0);
}

TEST_F(SaveData, FailCountsConsecutiveFailures) {
    DataManager& m = startManager();
    m.LogFail();
    m.LogFail();
    EXPECT_EQ(prefs().getInt("Fail time"), 2);
    // Completing a level sets the counter back to 0, so the failure after it counts as 1 and not
    // 3.
    m.LogComplete();
    m.LogFail();
    EXPECT_EQ(prefs().getInt("Fail time"), 1);
}

TEST_F(SaveData, DebugBuildsSendNoGameEvents) {
    DataManager& m = startManager();
    AnalyticsManager::Ins->isDebugBuild = true;
    m.LogStart();
    EXPECT_TRUE(eventNames().empty());
}

}  // namespace

namespace {
// Gives the text of a new game after the caller's change. The version is set to 6, the current
// one, so that no migration runs and list lengths and values reach the repair step just as the
// test wrote them.
std::string newGameWith(const std::function<void(Json&)>& change) {
    Json j = Json::parse(DataConvert::Write(GameData::NewGameValues()));
    j["itemDictVer"] = 6;
    change(j);
    return j.dump();
}
}  // namespace

TEST_F(SaveData, BadRecordsLoadWhatIsUsableAndKeepTheText) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // Balanced and thus valid JSON, 100,000 levels deep. A record holding it must be given up as a
    // whole, so even its readable money of 5 is not taken over.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        std::string text;  // stored under "Data" as text
        int money, level, car, target;
        size_t cars;
        bool keptAside;  // the text is found under "Data.corrupt" afterwards
    };
    // A member that cannot be used falls back to its new-game value while the others stay, and the
    // text is then kept aside. Limits are tried on both sides: target 5 is accepted as "all five
    // unlocked" and 6 is not, and car 6 is the last of seven. Settling a deal is ordinary work and
    // not a repair, so those two cases leave no copy.
    const Case cases[] = {
        {"sound", newGameWith([](Json& j) { j["money"] = 50, j["level"] = 4; }), 50, 4, 0, 1, 7, false},
        {"deep nesting", "{\"dataKey\":10320232,\"money\":5,\"x\":" + deep + "}", 0, 0, 0, 1, 7, true},
        {"foreign marker", newGameWith([](Json& j) { j["dataKey"] = 7, j["money"] = 999; }), 0, 0, 0, 1, 7, true},
        {"no JSON", "{not json", 0, 0, 0, 1, 7, true},
        {"wrong type", newGameWith([](Json& j) { j["money"] = "lots", j["level"] = 12; }), 0, 12, 0, 1, 7, true},
        {"negative money", newGameWith([](Json& j) { j["money"] = -5, j["level"] = 3; }), 0, 3, 0, 1, 7, true},
        {"negative level", newGameWith([](Json& j) { j["money"] = 8, j["level"] = -1; }), 8, 0, 0, 1, 7, true},
        {"unknown car", newGameWith([](Json& j) { j["curCarType"] = 99; }), 0, 0, 0, 1, 7, true},
        {"unknown character", newGameWith([](Json& j) { j["targetHumanToUnlock"] = -3; }), 0, 0, 0, 1, 7, true},
        {"every character unlocked", newGameWith([](Json& j) { j["targetHumanToUnlock"] = 5, j["level"] = 15; }), 0,
         15, 0, 5, 7, false},
        {"beyond every character", newGameWith([](Json& j) { j["targetHumanToUnlock"] = 6; }), 0, 0, 0, 1, 7, true},
        {"short car list", newGameWith([](Json& j) { j["carUnlockStatus"] = Json::parse("[true,true]"); }), 0, 0,
         0, 1, 7, true},
        {"car in range", newGameWith([](Json& j) { j["curCarType"] = 6, j["targetHumanToUnlock"] = 4; }), 0, 0, 6,
         4, 7, false},
        {"sale overflows", newGameWith([&](Json& j) {
             // 100 + kMax does not fit in an int; the balance stops at kMax and does not wrap to a
             // negative number.
             j["money"] = 100, j["isNotSellCar"] = true, j["notSellCarPenaltyMoneyValue"] = kMax;
         }), kMax, 0, 0, 1, 7, false},
        {"purchase beyond the balance", newGameWith([&](Json& j) {
             // 10 - kMax ends at 0. The sale flag is set too, because a purchase on its own would
             // not be settled.
             j["money"] = 10, j["isNotSellCar"] = true, j["isNotBuyCar"] = true, j["notBuyCarPenaltyValue"] = kMax;
         }), 0, 0, 0, 1, 7, false},
        // 2^64 - 1 would wrap to -1 if read as a signed integer.
        {"car value of 2^64 - 1", newGameWith([](Json& j) { j["curCarValue"] = 18446744073709551615ULL, j["level"] = 2; }),
         0, 2, 0, 1, 7, true},
        {"open time of 2^63", newGameWith([](Json& j) { j["baseOpenTimeLong"] = 9223372036854775808ULL, j["money"] = 3; }),
         3, 0, 0, 1, 7, true},
        {"level near the int range", newGameWith([&](Json& j) { j["level"] = kMax - 1, j["money"] = 6; }), 6, 0, 0, 1, 7,
         true},
        {"the highest level", newGameWith([](Json& j) { j["level"] = GameData::kMaxLevel; }), 0, GameData::kMaxLevel, 0,
         1, 7, false},
        {"unlock progress near the int range",
         newGameWith([&](Json& j) { j["currentHumanUnlockProgress"] = kMax, j["level"] = 5; }), 0, 5, 0, 1, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copy from the previous case as well, so that has("Data.corrupt") below speaks
        // for this case alone.
        prefs().deleteAll();
        prefs().setString("Data", c.text);
        auto old = rs::log::setSink([](rs::log::Level, std::string_view) {});
        DataManager& m = startManager();
        rs::log::setSink(old);
        EXPECT_EQ(m.gameData.dataKey, 10320232);
        EXPECT_EQ(m.gameData.money, c.money);
        EXPECT_EQ(m.gameData.level, c.level);
        EXPECT_EQ(static_cast<int>(m.gameData.curCarType), c.car);
        EXPECT_EQ(static_cast<int>(m.gameData.targetHumanToUnlock), c.target);
        EXPECT_EQ(m.gameData.carUnlockStatus.size(), c.cars);
        EXPECT_EQ(prefs().has("Data.corrupt"), c.keptAside);
        if (c.keptAside) {
            // Compared inside EXPECT_TRUE, so a mismatch does not print both texts; the deeply
            // nested one is over 200,000 characters long.
            EXPECT_TRUE(prefs().getString("Data.corrupt") == c.text);
        }
        // What is saved next reads back as it was loaded, with nothing left to repair.
        m.SaveData();
        EXPECT_TRUE(DataConvert::Read(prefs().getString("Data")).errors.empty());
        GameData saved = *DataConvert::Read(prefs().getString("Data")).data;
        // Repair changes its argument and lists what it changed, so it is given a separate copy.
        // An empty list means the saved record already keeps all the rules.
        EXPECT_TRUE(DataConvert::Repair(saved).empty());
        e.destroyImmediate(m.gameObject());
    }
}

// A "Data" row whose type is not text is kept aside as the bytes it holds, as any unusable record.
// A record a newer version wrote keeps what this one does not know, in its order, after the
// members it knows; what it knows is still read and written as usual.
TEST_F(SaveData, MembersTheGameDoesNotKnowSurviveTheSave) {
    // The four added members cover a string, a nested object, a number above the signed 64-bit
    // range and a name close to the known baseOpenTimeLong, which must not be mistaken for it.
    const std::string text = newGameWith([](Json& j) {
        j["level"] = 8;
        j["garageTheme"] = "night";
        j["seasonPass"] = Json::parse(R"({"tier": 3, "claimed": [true, false]})");
        j["bigNumber"] = 18446744073709551615ULL;
        j["baseOpenTime"] = "2022-01-01";
    });
    prefs().setString("Data", text);
    DataManager& m = startManager();
    EXPECT_EQ(m.gameData.level, 8);
    EXPECT_FALSE(prefs().has("Data.corrupt")) << "nothing was unusable";
    m.gameData.level = 9;
    ASSERT_TRUE(m.SaveData());
    const Json saved = storedRecord();
    EXPECT_EQ(saved["level"], 9);
    std::vector<std::string> tail;
    for (auto it = saved.begin(); it != saved.end(); ++it) tail.push_back(it.key());
    // Keeps only the last four names, so the comparison shows both that the unknown members follow
    // the known ones and that they are in their old order.
    tail.erase(tail.begin(), tail.end() - 4);
    EXPECT_EQ(tail, (std::vector<std::string>{"garageTheme", "seasonPass", "bigNumber", "baseOpenTime"}));
    EXPECT_EQ(saved["garageTheme"], "night");
    EXPECT_EQ(saved["seasonPass"].dump(), R"({"tier":3,"claimed":[true,false]})");
    EXPECT_EQ(saved["bigNumber"].get<uint64_t>(), 18446744073709551615ULL);
    // And once more: loading what was saved keeps them again, not twice.
    e.destroyImmediate(m.gameObject());
    DataManager& again = startManager();
    ASSERT_TRUE(again.SaveData());
    // Equal counts mean the second load and save neither lost an unknown member nor wrote one
    // twice.
    EXPECT_EQ(storedRecord().size(), saved.size());
}

TEST_F(SaveData, ANonTextRecordIsKeptAsideAsTheBytesItHolds) {
    struct Case {
        const char* what;
        const char* row;  // type, value as SQL
        const char* kept;
    };
    // The type column and the value need not agree: the last two rows claim a number but hold
    // text. In each case the copy has to be the value as it stands, not a number converted from
    // it.
    const Case cases[] = {
        {"an int", "'int', 42", "42"},
        {"a float", "'float', 2.5", "2.5"},
        {"text typed int", "'int', '{\"level\": 9}'", "{\"level\": 9}"},
        {"text typed float", "'float', 'saved by hand'", "saved by hand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row from the round before has to go first, together with its copy, so that the
        // insert and the check below concern this case only.
        prefs().deleteAll();
        sqlite3* raw = nullptr;
        sqlite3_open((dir / "prefs.db").c_str(), &raw);
        // Written through SQLite directly, because setString would store the row as text. The
        // prefs table, with its key, type and value columns, must exist by now.
        ASSERT_EQ(sqlite3_exec(raw, (std::string("INSERT INTO prefs VALUES ('Data', ") + c.row + ")").c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
        auto old = rs::log::setSink([](rs::log::Level, std::string_view) {});
        DataManager& m = startManager();
        rs::log::setSink(old);
        EXPECT_EQ(m.gameData.dataKey, 10320232);
        EXPECT_EQ(prefs().getString("Data.corrupt"), c.kept);
        e.destroyImmediate(m.gameObject());
    }
}

TEST_F(SaveData, EarlierCopiesMoveDownAndTheNewestIsPlain) {
    auto old = rs::log::setSink([](rs::log::Level, std::string_view) {});
    const auto boot = [&](const std::string& text) {
        prefs().setString("Data", text);
        DataManager& m = startManager();
        e.destroyImmediate(m.gameObject());
    };
    // Stores two more bad texts than are kept, so the oldest two must drop out. If three were
    // kept, texts 1 to 5 would leave 5 under "Data.corrupt", 4 under ".1", 3 under ".2" and
    // nothing under ".3".
    for (int i = 1; i <= DataManager::kCorruptKept + 2; ++i) boot("{bad " + std::to_string(i));
    // If the repeat were copied, ".1" would hold the newest text again and each older one would
    // sit one place too low.
    boot("{bad " + std::to_string(DataManager::kCorruptKept + 2));  // the same text again is not copied twice
    rs::log::setSink(old);
    const int newest = DataManager::kCorruptKept + 2;
    EXPECT_EQ(prefs().getString("Data.corrupt"), "{bad " + std::to_string(newest));
    for (int k = 1; k < DataManager::kCorruptKept; ++k)
        EXPECT_EQ(prefs().getString("Data.corrupt." + std::to_string(k)), "{bad " + std::to_string(newest - k));
    EXPECT_FALSE(prefs().has("Data.corrupt." + std::to_string(DataManager::kCorruptKept)));
}

TEST_F(SaveData, MoneyAndKeysSaturate) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    DataManager& m = startManager();
    struct Case {
        int start, add, expect;
    };
    // Each sum except 30 - 50 would be wrong or undefined in a plain int or sit far below zero:
    // kMax - 1 + 10 and kMax + kMax stop at kMax, and 5 + kMin goes up to 0.
    for (const Case c : {Case{kMax - 1, 10, kMax}, Case{5, kMin, 0}, Case{kMax, kMax, kMax}, Case{30, -50, 0}}) {
        m.gameData.money = c.start;
        m.AddMoney(c.add, false);
        EXPECT_EQ(m.gameData.money, c.expect) << c.start << " + " << c.add;
    }
    // Keys may be negative, so their lower limit is kMin and not 0: kMin + 1 - 5 stops at kMin,
    // while 0 - 1 is simply -1.
    for (const Case c : {Case{kMax, 1, kMax}, Case{kMin + 1, -5, kMin}, Case{0, -1, -1}}) {
        m.gameData.key = c.start;
        m.AddKey(c.add, false);
        EXPECT_EQ(m.gameData.key, c.expect) << c.start << " + " << c.add;
    }
}

TEST_F(SaveData, ALockedDatabaseDoesNotHoldTheFrameAndTheSaveIsRetried) {
    DataManager& m = startManager();
    m.gameData.money = 77;
    sqlite3* other = nullptr;
    sqlite3_open((dir / "prefs.db").c_str(), &other);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything. Until the
    // COMMIT, writes from the game's own connection are refused.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto old = rs::log::setSink([](rs::log::Level, std::string_view) {});
    // A save from inside a frame, as a level reload makes it.
    rs::GameObject& saver = e.createGameObject("saver");
    struct SaveOnUpdate : rs::Component {
        bool done = false;
        void update() override {
            // Saves once only, so a later success must come from the manager's own retry and not
            // from this component asking again.
            if (!done) DataManager::ins->SaveData();
            done = true;
        }
    };
    saver.addComponent<SaveOnUpdate>();
    e.tick(1.0 / 60);
    EXPECT_TRUE(m.savePending());
    EXPECT_NE(m.lastSaveError().find((dir / "prefs.db").string()), std::string::npos) << m.lastSaveError();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // With the lock gone, the retry must come within kSaveRetryFrames ticks; the loop ends early
    // as soon as nothing is pending.
    for (int i = 0; i < DataManager::kSaveRetryFrames && m.savePending(); ++i) e.tick(1.0 / 60);
    rs::log::setSink(old);
    EXPECT_FALSE(m.savePending());
    EXPECT_TRUE(m.lastSaveError().empty());
    EXPECT_EQ(storedRecord()["money"], 77);
}

TEST_F(SaveData, AFinalSaveThatFailsSaysSoAndNamesTheDatabase) {
    DataManager& m = startManager();
    sqlite3* other = nullptr;
    sqlite3_open((dir / "prefs.db").c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto old = rs::log::setSink([](rs::log::Level, std::string_view) {});
    EXPECT_FALSE(m.SaveFinal());  // after waiting out the busy timeout
    // The final save waits for the lock, whereas a save inside a frame does not, so the timeout
    // has to be back at its usual value afterwards.
    EXPECT_EQ(prefs().busyTimeout(), rs::Prefs::kBusyTimeoutMs);
    rs::log::setSink(old);
    EXPECT_NE(m.lastSaveError().find((dir / "prefs.db").string()), std::string::npos) << m.lastSaveError();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST(DataConvertRead, AWrongMemberIsReportedShortened) {
    // Ten million digits in a string where a number belongs. Quoting the value whole would put all
    // of it in the log, so the message must stay under 200 characters and still name the member.
    const std::string text = newGameWith([](Json& j) { j["money"] = std::string(10'000'000, '9'); });
    const DataConvert::ReadResult r = DataConvert::Read(text);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_LT(r.errors[0].size(), 200u);
    EXPECT_NE(r.errors[0].find("member \"money\""), std::string::npos) << r.errors[0].substr(0, 200);
    ASSERT_TRUE(r.data);
    EXPECT_EQ(r.data->money, 0);
}

TEST_F(SaveData, ARecordThatCouldNotBeSetAsideAtLoadIsSetAsideBeforeTheFirstSave) {
    prefs().setString("Data", "{bad");
    sqlite3* other = nullptr;
    sqlite3_open((dir / "prefs.db").c_str(), &other);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Makes writes fail at once instead of waiting for the lock, which this test itself holds and
    // releases only further down.
    prefs().setBusyTimeout(0);
    auto old = rs::log::setSink([](rs::log::Level, std::string_view) {});
    DataManager& m = startManager();  // reads the record, cannot write the copy
    EXPECT_FALSE(prefs().has("Data.corrupt"));
    // The save has to write the copy before it replaces "Data". As the copy cannot be written, the
    // bad text must stay where it is, or it would be lost.
    EXPECT_FALSE(m.SaveData()) << "still locked: nothing is replaced";
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Now both steps succeed in turn: the old text goes to "Data.corrupt", then the new game takes
    // its place under "Data".
    EXPECT_TRUE(m.SaveData());
    rs::log::setSink(old);
    EXPECT_EQ(prefs().getString("Data.corrupt"), "{bad");
    EXPECT_EQ(storedRecord()["dataKey"], 10320232);
}
