#pragma once
#include <string>

#include "engine/core/Math.h"
#include "game/car/Formula.h"

// The rules every gate shares: what a formula looks like on a gate, what it does to the car's
// money value, and the good or bad burst a fired gate gives.
namespace GateRules {

// Add and multiply help the car; subtract and divide hurt it.
constexpr bool IsGoodFormula(Formula formula) { return formula == Formula::Addictive || formula == Formula::Multiple; }

// "+", "-", "x" or "÷".
const char* Prefix(Formula formula);
// The shortest decimal text that reads back as `value`: 2 is "2", one and a half "1.5".
std::string ShortestDecimal(float value);
// The formula's prefix and the value: "x2", "÷1.5", "+40".
std::string FormulaText(Formula formula, float value);
// A part gate's money change: "120$", "-40$".
std::string CarValueText(int carValue);

// The car's money value after a money gate: added and subtracted values count whole units only
// (truncated); products and quotients round to the nearest whole unit, halves to even. Never
// below 0; dividing by zero leaves the value as it was.
int CarValueAfter(int value, float gateValue, Formula formula);

// The burst and the sound of a fired gate, at `position`.
void PopEffect(bool isBad, const rs::Vec3& position);
// The sound alone (the colour gates pop no burst).
void PlayGood();

}  // namespace GateRules

#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"

namespace rs {
class Collider;
class GameObject;
class Transform;
}

namespace GateRules {
// The endless sideways sway: from where the gate stands to `leftDist` along its left, over to
// `rightDist` along its right and back, `timePerRound` seconds a round, at an even pace. `space`
// says whether the local or the world position moves.
// A trigger box on `object`, for the car to drive into.
rs::Collider& AddTrigger(rs::GameObject& object, const rs::Vec3& center, const rs::Vec3& size);
rs::Tween Sway(rs::Transform& transform, float leftDist, float rightDist, float timePerRound, rs::TweenSpace space);
}  // namespace GateRules
