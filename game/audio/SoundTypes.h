/*
 * Numbers the sound effects and the music loops as two separate index ranges, each starting at 0
 * and paired with a count constant that must follow it.
 */
#pragma once
#include <cstdint>

// Index into AudioClipSO::soundDatas.
enum class SoundType : int32_t {
    CLickButton = 0,
    BadStuff = 1,
    UnlockFurniture = 2,
    Win = 3,
    CollectMoney = 4,
    GetKey = 5,
    GoodStuff = 6,
    HammerHit = 7,
    HitHumanOnRoad = 8,
    JumpPad = 9,
    FloatingMoney = 10,
    PickItem = 11,
    SoloLose = 12,
    AttachItem = 13,
    BlingBling = 14,
    FireWorkShopee = 15,
    GradingPOP = 16,
    FireWork = 17,
    WallBreak = 18,
    GunFire = 19,
    Tadaaaaaa = 20,
    Dj = 21,
    Watergate = 22,
};
// One more than the last value, Watergate = 22, because numbering starts at 0.
inline constexpr int kSoundTypeCount = 23;

// Index into AudioClipSO::musicDatas.
enum class MusicType : int32_t {
    BGM_Gameplay = 0,
    BGM_House = 1,
};
inline constexpr int kMusicTypeCount = 2;
