#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/core/SharedTypes.h"

// A date and time as ticks of 100 ns since 1 January 0001, with its kind (0 unspecified, 1 UTC,
// 2 local) packed into the top two bits of the stored 64-bit form.
struct PackedDateTime {
    int64_t ticks = 0;
    int kind = 0;

    static PackedDateTime FromBinary(int64_t packed);
    int64_t ToBinary() const;
    static PackedDateTime Date(int year, int month, int day);
};

// The player's whole progress; persisted as JSON under "Data".
struct GameData {
    static constexpr int kNewGameKey = 10320232;
    // No player reaches this many levels; below it the level's own arithmetic (the next level, the
    // menu's bar of four) stays far from the int range.
    static constexpr int kMaxLevel = 1'000'000'000;

    int dataKey = 0;
    bool isFirstOpen = false;
    int itemDictVer = 0;
    int level = 0;
    bool isMusicOn = false, isSoundOn = false, isVibrateOn = false;
    PackedDateTime baseOpenTime;
    int64_t baseOpenTimeLong = 0;
    int money = 0;
    int key = 0;
    int levelCheckpointStart = 0, levelCheckPointEnd = 0;
    CarType curCarType = CarType::Sedan;
    HumanType curHumanType = HumanType::Dapperman;
    std::vector<int> decorMoneyFillerState;
    int curCarValue = 0;
    int lastChangeLevel = 0;
    std::vector<bool> charaterStateList;
    std::vector<bool> characterAdsAbleState;
    bool isNotSellCar = false;
    int notSellCarPenaltyMoneyValue = 0;
    bool isNotBuyCar = false;
    int notBuyCarPenaltyValue = 0;
    HumanType lastUnlockHuman = HumanType::Dapperman;
    HumanType targetHumanToUnlock = HumanType::Dapperman;
    int currentHumanUnlockProgress = 0;
    bool isPercentIncrease = false;
    std::vector<bool> carUnlockStatus;
    // Members the game does not know (a newer version wrote them): name and JSON text, in the order
    // read, written back after the known ones so a save never drops them.
    std::vector<std::pair<std::string, std::string>> unknownMembers;

    // A record with the new-game values.
    static GameData NewGameValues();
};
