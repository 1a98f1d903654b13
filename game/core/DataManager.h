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
    // Where a stored record that is not used is kept instead of being overwritten; older ones move
    // to "Data.corrupt.1" ... so the newest is always under the plain name.
    static constexpr const char* CORRUPT_KEY = "Data.corrupt";
    static constexpr int kCorruptKept = 5;
    // A save that found the database locked during a frame is tried again this many frames later.
    static constexpr int kSaveRetryFrames = 30;

    inline static rs::Event<bool> onMoneyChange;
    inline static rs::Event<bool> onKeyChange;

    GameData gameData;
    std::unique_ptr<DataConvert> dataConvert;

    static void describe(rs::FieldList<DataManager>& f) { f.inherit<SingleTons<DataManager>>(); }

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;
    void update() override;

    void LoadData();
    GameData& GetGameData() { return gameData; }
    void NewGame();
    // False when the record could not be written; lastSaveError() says why, naming the database.
    // During a frame a locked database is not waited for: the save is tried again a few frames on.
    bool SaveData();
    // Saves waiting for a lock as long as the database allows: for the last save of a run.
    bool SaveFinal();
    const std::string& lastSaveError() const { return lastSaveError_; }
    bool savePending() const { return retryIn_ > 0; }
    void AddMoney(int amount, bool withEffect);
    void AddKey(int amount, bool withEffect);
    void LogStart();
    void LogComplete();
    void LogFail();

    bool isLoaded() const { return loaded_; }

private:
    rs::Prefs& prefs();
    void keepCorrupt(const std::string& text);
    bool write(bool wait);
    bool loaded_ = false;
    bool protectStored_ = false;  // "Data" could not be read: copy it aside before the first save
    int retryIn_ = 0;
    std::string lastSaveError_;
};
