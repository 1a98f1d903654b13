#pragma once
#include "engine/core/Object.h"
#include "game/runner/Autoplayer.h"

class CanvasRacing;

// The bot's drag race: it taps the gear-up button as the needle meets the target marker, aiming
// at a point a little off the marker's centre drawn afresh for every gear from the engine's
// seeded random source, so some shifts come early and grade only as good. When the race's tutorial
// prompts for a tap, it taps.
class RaceBot : public BotSkill {
public:
    // The aim is drawn from this range of degrees ahead of the marker (positive: early).
    static constexpr float kMostLate = -3.0f;
    static constexpr float kMostEarly = 13.0f;

    bool act(Autoplayer& bot, double now) override;

private:
    rs::Ref<CanvasRacing> screen_;
    int aimedGear_ = -1;
    float aim_ = 0.0f;
};
