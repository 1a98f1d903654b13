#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class TriggerUltimate;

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

// A bonus road's entrance: the relay gets its trigger box, and `entered` runs when the car reaches
// it, while `owner` lives.
void ListenForCar(rs::Component& owner, TriggerUltimate* relay, rs::Vec3 center, rs::Vec3 size,
                  std::function<void()> entered);
// Offers the entrance's rewarded video once (`isTrigger` holds it off meanwhile): a watched video
// runs `take`; a failed one, or no ad service, re-arms the entrance so the car can ask again.
void OfferRewarded(rs::Component& owner, const char* placement, bool& isTrigger, TriggerUltimate* relay,
                   std::function<void()> take);
// The screen's offer; `onClose` runs once when it closes (at once without the screen).
void OpenPostBanner(std::function<void()> onClose);

}  // namespace BonusRoad
