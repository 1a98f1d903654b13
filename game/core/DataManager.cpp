#include "game/core/DataManager.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/services/Services.h"
#include "game/services/AnalyticsManager.h"

namespace {
bool checkpointLevel(int level) { return level < 15 || level % 5 == 4; }
}  // namespace

rs::Prefs& DataManager::prefs() { return engine().system<rs::Services>().prefs(); }

void DataManager::awake() {
    SingleTons<DataManager>::awake();
    if (!isAwakable) return;
    dataConvert = std::make_unique<DataConvert>();
}

void DataManager::start() { LoadData(); }

void DataManager::onApplicationPause(bool paused) {
    if (paused) SaveData();
}

void DataManager::onApplicationQuit() { SaveData(); }

void DataManager::LoadData() {
    const std::string text = prefs().getString(DataConvert::key, "");
    DataConvert::ReadResult read = DataConvert::Read(text);
    if (!read.errors.empty()) {
        // Never overwrite what we could not read: the next save would lose it for good.
        prefs().setString(CORRUPT_KEY, text);
        for (const std::string& e : read.errors)
            rs::log::error("stored record \"Data\": " + e + " (the text is kept under \"Data.corrupt\")");
    }
    loaded_ = true;
    if (!read.data || read.data->dataKey != dataKey) {
        NewGame();
        return;
    }
    gameData = std::move(*read.data);
    GameData& d = gameData;
    if (d.isNotSellCar) {
        d.money = d.money + d.notSellCarPenaltyMoneyValue - d.notBuyCarPenaltyValue;
        d.isNotSellCar = false;
        d.isNotBuyCar = false;
    }
    d.baseOpenTime = PackedDateTime::FromBinary(d.baseOpenTimeLong);
    if (d.itemDictVer != itemDictVer) {
        d.itemDictVer = itemDictVer;
        while (static_cast<int>(d.charaterStateList.size()) < kHumanTypeCount) {
            d.charaterStateList.push_back(false);
            d.characterAdsAbleState.push_back(false);
        }
        while (static_cast<int>(d.decorMoneyFillerState.size()) < kDecorTypeCount) d.decorMoneyFillerState.push_back(0);
    }
}

void DataManager::NewGame() { gameData = GameData::NewGameValues(); }

void DataManager::SaveData() {
    gameData.baseOpenTimeLong = gameData.baseOpenTime.ToBinary();
    prefs().setString(DataConvert::key, DataConvert::Write(gameData));
}

void DataManager::AddMoney(int amount, bool withEffect) {
    gameData.money = std::max(0, gameData.money + amount);
    onMoneyChange.raise(withEffect);
}

void DataManager::AddKey(int amount, bool withEffect) {
    gameData.key += amount;
    onKeyChange.raise(withEffect);
}

void DataManager::LogStart() {
    const int L = gameData.level;
    AnalyticsManager* analytics = AnalyticsManager::Ins.get();
    if (L >= gameData.levelCheckpointStart) {
        gameData.levelCheckpointStart += 1;
        if (checkpointLevel(L) && analytics) analytics->check_point_start(L);
    }
    if (analytics) analytics->level_start(std::to_string(L));
    prefs().setFloat(TIME_PLAY, static_cast<float>(engine().time().time));
}

void DataManager::LogComplete() {
    const int L = gameData.level;
    AnalyticsManager* analytics = AnalyticsManager::Ins.get();
    if (L >= gameData.levelCheckPointEnd) {
        gameData.levelCheckPointEnd += 1;
        if (checkpointLevel(L) && analytics) analytics->check_point_end(L);
    }
    prefs().setInt(FAIL_TIME, 0);
    const double now = engine().time().time;
    const double started = prefs().has(TIME_PLAY) ? prefs().getFloat(TIME_PLAY) : now;
    const int played = static_cast<int>(rs::roundHalfEven(now - started));
    if (analytics) analytics->level_complete(std::to_string(L), played);
}

void DataManager::LogFail() {
    const int n = prefs().getInt(FAIL_TIME, 0) + 1;
    prefs().setInt(FAIL_TIME, n);
    if (AnalyticsManager* analytics = AnalyticsManager::Ins.get())
        analytics->level_fail(std::to_string(gameData.level), n);
}
