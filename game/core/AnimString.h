#pragma once
#include <cstdint>
#include <string_view>

#include "engine/anim/AnimatorController.h"

// The id animators key their triggers and states by.
constexpr int StringToHash(std::string_view name) { return rs::AnimatorHash(name); }

// Hashed names of the characters' animator parameters, fixed at compile time so a lookup by
// parameter never hashes a string in a frame.
struct AnimString {
    static constexpr int RUN = StringToHash("Run");
    static constexpr int IDLE = StringToHash("Idle");
    static constexpr int IDLE_1 = StringToHash("Idle1");
    static constexpr int ATTACK = StringToHash("Attack");
    static constexpr int DIE = StringToHash("Die");
    static constexpr int WIN = StringToHash("Win");
    static constexpr int GET_HIT = StringToHash("GetHit");
    static constexpr int WALK = StringToHash("Walk");
    static constexpr int JUMP = StringToHash("Jump");
    static constexpr int DANCE = StringToHash("Dance");
    static constexpr int DANCE_1 = StringToHash("Dance1");
    static constexpr int DANCE_2 = StringToHash("Dance2");
    static constexpr int DANCE_3 = StringToHash("Dance3");
    static constexpr int DANCE_4 = StringToHash("Dance4");
    static constexpr int DANCE_5 = StringToHash("Dance5");
    static constexpr int DANCE_6 = StringToHash("Dance6");
    static constexpr int DANCE_7 = StringToHash("Dance7");
    static constexpr int DANCE_8 = StringToHash("Dance8");
    static constexpr int DANCE_9 = StringToHash("Dance9");
};
