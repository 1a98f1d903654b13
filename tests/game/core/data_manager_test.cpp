#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/core/DataManager.h"
#include "game/services/AnalyticsManager.h"

namespace {

using Json = nlohmann::ordered_json;

// An engine with stored settings in a fresh file, an events log, and the analytics singleton.
class SaveData : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rs_save_" + std::to_string(::getpid()) + "_" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        services().setPrefsPath((dir / "prefs.db").string());
        services().eventLog().open((dir / "events.jsonl").string());
        e.createGameObject("analytics").addComponent<AnalyticsManager>().isDebugBuild = false;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    rs::Services& services() { return e.system<rs::Services>(); }
    rs::Prefs& prefs() { return services().prefs(); }

    DataManager& startManager() {
        DataManager& m = e.createGameObject("data").addComponent<DataManager>();
        e.tick(1.0 / 60);  // the record loads when the manager starts
        return m;
    }
    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            const Json j = Json::parse(line);
            if (j.contains("event")) names.push_back(j["event"]);
        }
        return names;
    }
    Json storedRecord() { return Json::parse(prefs().getString("Data")); }

    std::filesystem::path dir;
    rs::Engine e;
};

TEST_F(SaveData, NewGameIsStoredInTableOrderAtTheFirstSave) {
    DataManager& m = startManager();
    EXPECT_TRUE(m.isLoaded());
    EXPECT_FALSE(prefs().has("Data")) << "a new record waits for a save trigger";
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
    EXPECT_EQ(j["dataKey"], 10320232);
    EXPECT_EQ(j["baseOpenTimeLong"], 637765920000000000LL);
    EXPECT_EQ(j["itemDictVer"], 0);
    EXPECT_EQ(j["lastChangeLevel"], -1);
    EXPECT_EQ(j["targetHumanToUnlock"], 1);
    EXPECT_EQ(j["decorMoneyFillerState"].size(), 22u);
    EXPECT_EQ(j["charaterStateList"], Json::parse("[true,false,false,false,false]"));
    EXPECT_EQ(j["characterAdsAbleState"], Json::parse("[true,true,true,true,true]"));
    EXPECT_EQ(j["carUnlockStatus"], Json::parse("[true,false,false,false,false,false,false]"));
}

TEST_F(SaveData, WrongMarkerStartsANewGame) {
    Json old = Json::parse(DataConvert::Write(GameData::NewGameValues()));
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
    EXPECT_EQ(m.gameData.money, 420);
    EXPECT_FALSE(m.gameData.isNotSellCar);
    EXPECT_FALSE(m.gameData.isNotBuyCar);
    m.SaveData();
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
    EXPECT_EQ(m.gameData.money, 100);
    EXPECT_TRUE(m.gameData.isNotBuyCar);
}

TEST_F(SaveData, MigrationGrowsListsOnlyForOldVersions) {
    struct Case {
        int version;
        size_t characters, decor;
        size_t expectCharacters, expectDecor;
    };
    for (const Case c : {Case{5, 4, 20, 5, 22}, Case{6, 4, 20, 4, 20}}) {
        GameData d = GameData::NewGameValues();
        d.itemDictVer = c.version;
        d.charaterStateList.resize(c.characters);
        d.characterAdsAbleState.resize(c.characters);
        d.decorMoneyFillerState.resize(c.decor);
        prefs().setString("Data", DataConvert::Write(d));
        DataManager& m = startManager();
        EXPECT_EQ(m.gameData.itemDictVer, 6);
        EXPECT_EQ(m.gameData.charaterStateList.size(), c.expectCharacters) << "version " << c.version;
        EXPECT_EQ(m.gameData.decorMoneyFillerState.size(), c.expectDecor) << "version " << c.version;
        if (c.version == 5) {
            EXPECT_FALSE(m.gameData.charaterStateList.back());
            EXPECT_FALSE(m.gameData.characterAdsAbleState.back());
        }
        e.destroyImmediate(m.gameObject());
    }
}

TEST_F(SaveData, UnreadableRecordIsKeptAsideAndANewGameStarts) {
    prefs().setString("Data", "{not json");
    std::vector<std::string> errors;
    auto old = rs::log::setSink([&](rs::log::Level l, std::string_view m) {
        if (l == rs::log::Level::Error) errors.emplace_back(m);
    });
    DataManager& m = startManager();
    rs::log::setSink(old);
    EXPECT_EQ(m.gameData.dataKey, 10320232);
    EXPECT_EQ(prefs().getString("Data.corrupt"), "{not json");
    ASSERT_FALSE(errors.empty());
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
    EXPECT_EQ(prefs().getString("Data.corrupt"), j.dump());
}

TEST_F(SaveData, SavesOnPauseAndQuitNotOnResume) {
    DataManager& m = startManager();
    m.gameData.money = 7;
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
    EXPECT_EQ(m.gameData.money, 0);
    m.AddKey(-1, false);
    EXPECT_EQ(m.gameData.key, -1);
    EXPECT_EQ(moneyEvents, std::vector<bool>{true});
    EXPECT_EQ(keyEvents, std::vector<bool>{false});
    DataManager::onMoneyChange.unsubscribe(a);
    DataManager::onKeyChange.unsubscribe(b);
}

TEST_F(SaveData, StartCheckpointsFollowTheFirstTimeRule) {
    DataManager& m = startManager();
    m.gameData.levelCheckpointStart = 3;  // levels 0 to 2 were started before
    m.gameData.level = 3;
    m.LogStart();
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
    for (const Case c : {Case{19, true}, Case{20, false}, Case{14, true}, Case{15, false}, Case{24, true}}) {
        DataManager& m = startManager();
        m.gameData.levelCheckpointStart = 0;
        m.gameData.level = c.level;
        std::filesystem::remove(dir / "events.jsonl");
        services().eventLog().open((dir / "events.jsonl").string());
        m.LogStart();
        const auto names = eventNames();
        EXPECT_EQ(names.size(), c.checkpoint ? 2u : 1u) << "level " << c.level;
        EXPECT_EQ(names.back(), "level_start");
        EXPECT_EQ(m.gameData.levelCheckpointStart, 1);
        e.destroyImmediate(m.gameObject());
    }
}

TEST_F(SaveData, CompletionReportsWholeSecondsHalvesToEven) {
    DataManager& m = startManager();
    e.time().time = 100.0;  // exact in a float, so the halves stay halves
    for (const auto& [played, expected] : {std::pair{12.5, "12"}, std::pair{13.5, "14"}}) {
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
    EXPECT_EQ(prefs().getInt("Fail time", -1), 0);
}

TEST_F(SaveData, FailCountsConsecutiveFailures) {
    DataManager& m = startManager();
    m.LogFail();
    m.LogFail();
    EXPECT_EQ(prefs().getInt("Fail time"), 2);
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
