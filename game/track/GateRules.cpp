/*
 * Works out what a gate shows and does: formula and value become a label or a new money value, and
 * a fired gate gets its burst and sound. Two builders serve the gate objects themselves, one
 * adding a trigger box and one starting the sideways sway. The functions keep no state between
 * calls; the effect and audio managers are looked up on each call, and a missing one just skips
 * its part.
 */
#include "game/track/GateRules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/audio/AudioManager.h"
#include "game/track/ProjectileManager.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace GateRules {

const char* Prefix(Formula formula) {
    switch (formula) {
        case Formula::Addictive: return "+";
        case Formula::Subtract: return "-";
        case Formula::Multiple: return "x";
        case Formula::Divide: return "\u00F7";
    }
    return "";
}

std::string ShortestDecimal(float value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the range up to `end`.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::string FormulaText(Formula formula, float value) { return Prefix(formula) + ShortestDecimal(value); }

std::string CarValueText(int carValue) { return std::to_string(carValue) + "$"; }

int CarValueAfter(int value, float gateValue, Formula formula) {
    double next = value;
    switch (formula) {
        // Truncation goes toward zero, so +2.9 on 10 gives 12 and +0.9 changes nothing.
        case Formula::Addictive: next = value + std::trunc(static_cast<double>(gateValue)); break;
        case Formula::Subtract: next = value - std::trunc(static_cast<double>(gateValue)); break;
        case Formula::Multiple:
        case Formula::Divide:
            // Tested before the division, so a zero divisor never reaches ApplyFormula.
            if (formula == Formula::Divide && gateValue == 0.0f) return value;
            // In float, as the gate's value is a float: x1.7 on 5 is then exactly the 8.5 it reads as.
            next = rs::roundHalfEven(ApplyFormula(static_cast<float>(value), gateValue, formula));
            break;
    }
    // NaN or infinity must stop here, since clamp would let NaN through and converting it to int
    // is undefined.
    if (!std::isfinite(next)) return value;
    // The sum is held in a double, so it can pass the int range and still be clamped before the
    // cast: 100 minus 250 ends at 0, not -150.
    return static_cast<int>(std::clamp(next, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

void PopEffect(bool isBad, const rs::Vec3& position) {
    if (ProjectileManager* effects = ProjectileManager::ins.get())
        effects->Pop(isBad ? ProjectileType::BadEffect : ProjectileType::GoodEffect, position);
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlaySound(isBad ? SoundType::BadStuff : SoundType::GoodStuff);
}

void PlayGood() {
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlaySound(SoundType::GoodStuff);
}

}  // namespace GateRules

namespace GateRules {

rs::Collider& AddTrigger(rs::GameObject& object, const rs::Vec3& center, const rs::Vec3& size) {
    auto& box = object.addComponent<rs::BoxCollider>();
    box.isTrigger = true;
    box.center = center;
    box.size = size;
    return box;
}

rs::Tween Sway(rs::Transform& transform, float leftDist, float rightDist, float timePerRound, rs::TweenSpace space) {
    const bool local = space == rs::TweenSpace::Local;
    const rs::Vec3 p = local ? transform.localPosition() : transform.position();
    // The right axis in the space that moves.
    const rs::Vec3 r = local ? transform.localRotation() * rs::axis::right : transform.right();
    rs::TweenManager& tweens = transform.gameObject().engine().system<rs::TweenManager>();
    // The path closes on its start, so restarting the loop shows no jump. With 2 to the left and 3
    // to the right, x runs 0, -2, 3, 0: 10 units a round. The points are fixed from the position
    // at the time of the call.
    return tweens.path(transform, {p - r * leftDist, p + r * rightDist, p}, timePerRound, rs::PathType::Linear, space)
        .setEase(rs::Ease::Linear)
        .setLoops(-1, rs::LoopType::Restart)
        .setLink(transform.gameObject());
}

}  // namespace GateRules
