/*
 * Converts dates between calendar fields, a tick count and one packed 64-bit integer, and builds
 * the record a new game starts from. The day-counting helpers feed Date, which yields ticks of
 * kind 0. NewGameValues stores such a date both unpacked and packed, so the two fields agree.
 */
#include "game/core/GameData.h"

namespace {
constexpr int64_t kTicksPerDay = 864000000000LL;
constexpr int64_t kTicksMask = 0x3FFFFFFFFFFFFFFFLL;

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// For 2022 this gives 2021 * 365 + 505 - 20 + 5 = 738155 days.
int64_t daysBeforeYear(int year) {
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}
}  // namespace

PackedDateTime PackedDateTime::FromBinary(int64_t packed) {
    PackedDateTime d;
    d.ticks = packed & kTicksMask;
    d.kind = static_cast<int>((static_cast<uint64_t>(packed) >> 62) & 3u);
    return d;
}

// Masking both parts keeps an oversized kind or tick count out of the other's bits.
int64_t PackedDateTime::ToBinary() const {
    return static_cast<int64_t>((static_cast<uint64_t>(kind & 3) << 62) | static_cast<uint64_t>(ticks & kTicksMask));
}

PackedDateTime PackedDateTime::Date(int year, int month, int day) {
    static constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int64_t days = daysBeforeYear(year) + kDaysBeforeMonth[month - 1] + (day - 1);
    // The table holds common years, so the leap day is added from March on: 1 March 2024 is 59 + 0
    // + 1 = 60 days into its year.
    if (month > 2 && isLeap(year)) ++days;
    return PackedDateTime{days * kTicksPerDay, 0};
}

GameData GameData::NewGameValues() {
    GameData d;
    d.level = 0;
    d.dataKey = kNewGameKey;
    d.isFirstOpen = true;
    d.isMusicOn = d.isSoundOn = d.isVibrateOn = true;
    d.baseOpenTime = PackedDateTime::Date(2022, 1, 1);
    d.baseOpenTimeLong = d.baseOpenTime.ToBinary();
    d.levelCheckpointStart = d.levelCheckPointEnd = 0;
    d.curCarType = CarType::Sedan;
    d.lastChangeLevel = -1;
    d.targetHumanToUnlock = HumanType::BadBoi;
    d.currentHumanUnlockProgress = 0;
    d.isPercentIncrease = false;
    // One slot per enum value, so a value can serve as the index.
    d.decorMoneyFillerState.assign(kDecorTypeCount, 0);
    d.charaterStateList.assign(kHumanTypeCount, false);
    d.characterAdsAbleState.assign(kHumanTypeCount, true);
    d.charaterStateList[0] = true;
    d.carUnlockStatus.assign(kCarTypeCount, false);
    d.carUnlockStatus[0] = true;
    return d;
}
