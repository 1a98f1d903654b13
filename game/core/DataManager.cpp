/*
 * Owns the player's progress in memory and moves it between the game and the stored preferences.
 * Loading reads, checks, migrates and repairs the record, or starts a new game when it cannot be
 * used; saves all go through one write method. That method does nothing until a load has run, may
 * first have to copy aside a stored text that was not yet kept, and schedules a retry when another
 * process holds the lock. Money, key and level reports change the record in memory only, so they
 * last once a later save succeeds.
 */
#include "game/core/DataManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/services/Services.h"
#include "game/services/AnalyticsManager.h"

namespace {
// Every level below 15 is a checkpoint, then every fifth one: 19, 24, 29 and so on.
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

void DataManager::onApplicationQuit() { SaveFinal(); }

void DataManager::update() {
    // Counts down in updates; if the lock is still held at zero, write sets the counter again and
    // the retries go on.
    if (retryIn_ > 0 && --retryIn_ == 0) write(false);
}

// Shifts the kept copies up by one name and puts the new text first. With three copies, number 1
// moves to 2, the unnumbered one to 1, and the former number 2 is overwritten. Text equal to the
// newest copy is skipped, so loading the same bad record repeatedly does not push out older ones.
void DataManager::keepCorrupt(const std::string& text) {
    rs::Prefs& p = prefs();
    if (p.has(CORRUPT_KEY) && p.getString(CORRUPT_KEY) == text) return;  // kept already
    // Oldest first, so a crash between two writes leaves a copy twice rather than none.
    const auto name = [](int i) { return i == 0 ? std::string(CORRUPT_KEY) : std::string(CORRUPT_KEY) + "." + std::to_string(i); };
    for (int i = kCorruptKept - 2; i >= 0; --i)
        if (std::optional<rs::PrefEntry> older = p.entry(name(i)))
            p.setString(name(i + 1), older->stored);
    // Not kept (a lock, say): copy it again before the first save replaces it.
    if (!p.setString(CORRUPT_KEY, text)) protectStored_ = true;
}

void DataManager::LoadData() {
    loaded_ = true;
    rs::Prefs& p = prefs();
    // A missing record and a failed read both come back empty; only a change in the failure count
    // tells a first launch from a record that exists but could not be read.
    const unsigned failuresBefore = p.failures();
    const std::optional<rs::PrefEntry> stored = p.entry(DataConvert::key);
    if (!stored) {
        if (p.failures() != failuresBefore) {
            protectStored_ = true;
            rs::log::error("stored record \"Data\" could not be read (" + p.lastError() +
                           "); a new game starts, and the stored text is kept under \"Data.corrupt\" before the next save");
        }
        NewGame();
        return;
    }
    const auto discard = [&](const std::string& why) {
        // The bytes as stored: a row typed int or float that holds text would read as 0.
        keepCorrupt(stored->stored);
        rs::log::error("stored record \"Data\": " + why + "; a new game starts (the text is kept under \"Data.corrupt\")");
        NewGame();
    };
    if (stored->type != rs::PrefType::String) return discard("stored as " + std::string(rs::prefTypeName(stored->type)) + ", not text");
    DataConvert::ReadResult read = DataConvert::Read(stored->value);
    if (!read.data) return discard(read.errors.empty() ? "empty" : read.errors.front());
    // Checked before gameData is touched, so a record with a foreign marker leaves nothing behind
    // in the new game.
    if (read.data->dataKey != dataKey)
        return discard("marker dataKey is " + std::to_string(read.data->dataKey) + ", not " + std::to_string(dataKey));
    gameData = std::move(*read.data);
    GameData& d = gameData;
    std::vector<std::string> problems = std::move(read.errors);
    d.baseOpenTime = PackedDateTime::FromBinary(d.baseOpenTimeLong);
    // Grows lists saved when there were fewer characters or decor items. New entries go at the
    // end, so existing ones keep their index. Without this step Repair would find the character
    // lists too short and reset them, losing the player's unlocks.
    if (d.itemDictVer != itemDictVer) {
        d.itemDictVer = itemDictVer;
        while (static_cast<int>(d.charaterStateList.size()) < kHumanTypeCount) {
            d.charaterStateList.push_back(false);
            d.characterAdsAbleState.push_back(false);
        }
        while (static_cast<int>(d.decorMoneyFillerState.size()) < kDecorTypeCount) d.decorMoneyFillerState.push_back(0);
    }
    // After the migration has grown old lists, before the sale is settled: what the game cannot
    // use gets its new-game value, so the sums below start from usable values.
    for (std::string& r : DataConvert::Repair(d)) problems.push_back(std::move(r));
    // Settles a sale left open in the saved record: 500 money with 300 for the sale and 200 for
    // the purchase gives 600, and a negative result becomes 0. The sum is made in 64 bits so it
    // cannot overflow before the clamp. Clearing the flags stops the next load from settling it
    // twice.
    if (d.isNotSellCar) {
        d.money = static_cast<int>(std::clamp<int64_t>(int64_t{d.money} + d.notSellCarPenaltyMoneyValue - d.notBuyCarPenaltyValue,
                                                       0, std::numeric_limits<int>::max()));
        d.isNotSellCar = false;
        d.isNotBuyCar = false;
    }
    if (!problems.empty()) {
        // The next save would lose what could not be used: keep the text.
        keepCorrupt(stored->stored);
        for (const std::string& e : problems)
            rs::log::error("stored record \"Data\": " + e + " (the text is kept under \"Data.corrupt\")");
    }
}

void DataManager::NewGame() { gameData = GameData::NewGameValues(); }

bool DataManager::SaveData() {
    // A save inside a frame must not hold the frame for another process's lock.
    return write(!engine().inFrame());
}

bool DataManager::SaveFinal() { return write(true); }

// Returns false when the record was not stored; lastSaveError_ then says why. With `wait` it
// allows the full lock timeout, otherwise at most the short one meant for frames, and the previous
// timeout is put back whether or not the save worked.
bool DataManager::write(bool wait) {
    // A record that was never loaded is no one's progress: writing it would replace the real one.
    if (!loaded_) return true;
    gameData.baseOpenTimeLong = gameData.baseOpenTime.ToBinary();
    rs::Prefs& p = prefs();
    const int timeout = p.busyTimeout();
    p.setBusyTimeout(wait ? rs::Prefs::kBusyTimeoutMs : std::min(timeout, rs::Prefs::kFrameBusyTimeoutMs));
    bool ok = true;
    if (protectStored_) {
        const unsigned failuresBefore = p.failures();
        // Cleared first because keepCorrupt sets it again if the copy fails. While it stays set,
        // `ok` is false and the stored record is not overwritten; the next save tries the copy
        // again.
        protectStored_ = false;
        if (std::optional<rs::PrefEntry> old = p.entry(DataConvert::key)) keepCorrupt(old->value);
        if (p.failures() != failuresBefore) protectStored_ = true;
        ok = !protectStored_;
    }
    ok = ok && p.setString(DataConvert::key, DataConvert::Write(gameData));
    p.setBusyTimeout(timeout);
    if (ok) {
        lastSaveError_.clear();
        retryIn_ = 0;
        return true;
    }
    lastSaveError_ = "the game could not be saved to " + p.path().string() + ": " + p.lastError();
    // Only a lock met by a save that did not wait is retried; after other failures nothing happens
    // until the next save call.
    retryIn_ = !wait && p.lastFailureBusy() ? kSaveRetryFrames : 0;
    return false;
}

// A negative amount spends. The balance stops at 0, so spending 50 from 30 leaves 0 and reports no
// shortage; a caller that cares must compare first. Listeners are told even when the balance did
// not change.
void DataManager::AddMoney(int amount, bool withEffect) {
    gameData.money = static_cast<int>(
        std::clamp<int64_t>(int64_t{gameData.money} + amount, 0, std::numeric_limits<int>::max()));
    onMoneyChange.raise(withEffect);
}

void DataManager::AddKey(int amount, bool withEffect) {
    gameData.key = static_cast<int>(std::clamp<int64_t>(int64_t{gameData.key} + amount, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max()));
    onKeyChange.raise(withEffect);
}

void DataManager::LogStart() {
    const int L = gameData.level;
    AnalyticsManager* analytics = AnalyticsManager::Ins.get();
    // The counter moves past a level on its first start, so a replay reports no second checkpoint:
    // at level 19 with the counter at 19 it becomes 20, and the next start of 19 skips this block.
    // It advances even when analytics is absent.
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
    // Without a stored start time the duration is reported as 0.
    const double started = prefs().has(TIME_PLAY) ? prefs().getFloat(TIME_PLAY) : now;
    const int played = static_cast<int>(rs::roundHalfEven(now - started));
    if (analytics) analytics->level_complete(std::to_string(L), played);
}

// Counts the failures since the last completed level, because LogComplete sets the stored number
// back to 0.
void DataManager::LogFail() {
    const int n = prefs().getInt(FAIL_TIME, 0) + 1;
    prefs().setInt(FAIL_TIME, n);
    if (AnalyticsManager* analytics = AnalyticsManager::Ins.get())
        analytics->level_fail(std::to_string(gameData.level), n);
}
