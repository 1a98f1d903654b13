#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

// What the two bonus roads (the sky road of the mega jump and the portal's road) share: the
// finger that drives their own run as the player controller's finger drives the main run, and the
// bonus-money screen that counts the road's money and closes the ride.
namespace BonusRoad {

constexpr float kBrakeSeconds = 0.32f;

// One frame of the finger on a bonus run: held, the run goes on at full speed at once; lifted, it
// brakes to a stop over kBrakeSeconds.
void FingerStep(rs::Component& host, bool isFingerHeld, bool& isRunNormal, rs::Tween& slowDownTween,
                rs::Tween& curRunTween);
void OpenSubMoney();
// The screen's offer; `onClose` runs once when it closes (at once without the screen).
void OpenPostBanner(std::function<void()> onClose);

}  // namespace BonusRoad
