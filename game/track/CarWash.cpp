/*
 * Holds two gates that change how dirty the car is. The first offers a rewarded video and cleans
 * and decorates the car when the reward callback arrives; the second washes or dirties it on
 * contact. Both take their triggers from PickupRules, act through the current Car and the static
 * dirt switch, and tell the bot what crossing them is worth.
 */
#include "game/track/CarWash.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/car/Car.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/track/PickupRules.h"
#include "game/track/Shield.h"

// --- FuckingMageCleanGate ------------------------------------------------------------------------

void FuckingMageCleanGate::describe(rs::FieldList<FuckingMageCleanGate>& f) {
    f.field("triggerCenter", &FuckingMageCleanGate::triggerCenter)
        .field("triggerSize", &FuckingMageCleanGate::triggerSize);
}

void FuckingMageCleanGate::awake() { PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize); }

void FuckingMageCleanGate::onTriggerEnter(rs::Component& other) {
    if (PickupRules::IsCar(other)) Trigger();
}

void FuckingMageCleanGate::Trigger() {
    if (isTrigger) return;
    // Set before the video is asked for, so touching the gate again while the offer is open cannot
    // start a second one.
    isTrigger = true;
    if (AnalyticsManager::Ins) AnalyticsManager::Ins->ads_reward_show_gate();
    if (!AdsManager::Ins) return;
    // The callback comes back after the video, by which time the road and this gate may be gone,
    // so it checks the reference first.
    rs::Ref<FuckingMageCleanGate> self(this);
    AdsManager::Ins->ShowRewardedAd(
        kPlacement,
        [self] {
            if (self) self->OnWatched();
        },
        nullptr);
}

void FuckingMageCleanGate::OnWatched() {
    // Clean materials alone would keep the road's mud showing through the glitter.
    Car::SetDirt(false);
    if (Car* car = Car::cur.get()) {
        car->SwitchToClean();
        car->TwinkleTwinkleLittleStar();
        car->SetTwinkleOnly(true);
        car->SetCrown(true);
    }
    ExtensionMethodUltimate::FuckingDissapear(gameObject());
}

// --- WashTheCar ----------------------------------------------------------------------------------

void WashTheCar::describe(rs::FieldList<WashTheCar>& f) {
    f.field("isFuckTheCar", &WashTheCar::isFuckTheCar)
        .field("triggerCenter", &WashTheCar::triggerCenter)
        .field("triggerSize", &WashTheCar::triggerSize);
}

void WashTheCar::awake() { PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize); }

void WashTheCar::onTriggerEnter(rs::Component& other) {
    if (istriiger || !PickupRules::IsCar(other)) return;
    Triiger();
}

void WashTheCar::Triiger() {
    // Stands before istriiger is set, which is what leaves the gate armed for a later pass without
    // the shield.
    if (isFuckTheCar && Shield::IsShield) return;
    istriiger = true;
    // One call serves both kinds: true puts the dirt on, false takes it off.
    Car::SetDirt(isFuckTheCar);
    // A dirtying gate is finished here; the clean materials and the water sound belong to the real
    // wash.
    if (isFuckTheCar) return;
    if (Car* car = Car::cur.get()) car->SwitchToClean();
    PickupRules::Play(SoundType::Watergate);
}

// --- To the bot ------------------------------------------------------------------------------

// Worth a video unless the car already glitters.
std::optional<BotOffer> FuckingMageCleanGate::botOffer() const {
    const Car* car = Car::cur.get();
    // A used gate or an already glittering car makes no offer, while a missing car still counts as
    // worth one.
    if (isTrigger || (car && car->isTwinkle)) return std::nullopt;
    // With the default trigger width of 2.6 the offer reaches 1.3 to each side of the centre.
    return BotOffer::Across(4.0f, triggerSize.x * 0.5f);
}

// A clean wash is worth most to a dirty car; a dirtying one is avoided unless it cannot hurt.
std::optional<BotOffer> WashTheCar::botOffer() const {
    if (istriiger) return std::nullopt;
    const Car* car = Car::cur.get();
    if (isFuckTheCar) {
        // No offer is not the same as a bad one: the bot has no reason to steer around a gate that
        // cannot hurt.
        if (Shield::IsShield || (car && car->isTwinkle)) return std::nullopt;
        return BotOffer::Across(-1.5f, triggerSize.x * 0.5f);
    }
    // A car that is clean, or absent, still gives 0.2, a slight pull towards the wash.
    return BotOffer::Across(car && car->isDirty ? 1.0f : 0.2f, triggerSize.x * 0.5f);
}
