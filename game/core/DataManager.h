#pragma once
#include "engine/core/Event.h"
#include "engine/storage/Prefs.h"
#include "game/core/DataConvert.h"
#include "game/core/GameData.h"
#include "game/core/PrefKeys.h"
#include "game/core/SingleTons.h"

// Owns the save record: loads, repairs and migrates it at start, saves it on the save triggers.
class DataManager : public SingleTons<DataManager> {
public:
    static constexpr int dataKey = GameData::kNewGameKey;
    static constexpr int itemDictVer = 6;
    static constexpr const char* TIME_PLAY = PrefKeys::TimePlayPro;
    static constexpr const char* FAIL_TIME = PrefKeys::FailTime;
    // Where a stored record that cannot be read is kept instead of being overwritten.
    static constexpr const char* CORRUPT_KEY = "Data.corrupt";

    inline static rs::Event<bool> onMoneyChange;
    inline static rs::Event<bool> onKeyChange;

    GameData gameData;
    std::unique_ptr<DataConvert> dataConvert;

    static void describe(rs::FieldList<DataManager>& f) { f.inherit<SingleTons<DataManager>>(); }

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    void LoadData();
    GameData& GetGameData() { return gameData; }
    void NewGame();
    void SaveData();
    void AddMoney(int amount, bool withEffect);
    void AddKey(int amount, bool withEffect);
    void LogStart();
    void LogComplete();
    void LogFail();

    bool isLoaded() const { return loaded_; }

private:
    rs::Prefs& prefs();
    bool loaded_ = false;
};
