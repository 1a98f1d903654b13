/*
 * Shared pieces of a bonus ride: an entrance trigger that can offer a rewarded video, the finger
 * control of the ride's tween, and the money screen. The callers own the flags and tweens passed
 * by reference; the functions keep no state of their own. The entrance's callbacks hold a Ref to
 * the owner and do nothing once it is gone.
 */
#include "game/track/BonusRoad.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasSubMoney.h"
#include "game/core/TriggerUltimate.h"
#include "game/runner/PlayerCon.h"
#include "game/services/AdsManager.h"
#include "game/track/PickupRules.h"

namespace BonusRoad {

namespace {
EnginePrime* engineSound() { return PlayerCon::ins ? PlayerCon::ins->enginePrime.get() : nullptr; }
}  // namespace

void ListenForCar(rs::Component& owner, TriggerUltimate* relay, rs::Vec3 center, rs::Vec3 size,
                  std::function<void()> entered) {
    if (!relay) return;
    PickupRules::EnsureTrigger(relay->gameObject(), center, size);
    rs::Ref<rs::Component> alive(&owner);
    relay->onTrigger.subscribe([alive, entered = std::move(entered)] {
        if (alive) entered();
    });
}

void OfferRewarded(rs::Component& owner, const char* placement, bool& isTrigger, TriggerUltimate* relay,
                   std::function<void()> take) {
    if (isTrigger) return;
    // Set before the request and left set after a watched video, so another offer needs rearm or a
    // reset by the caller.
    isTrigger = true;
    rs::Ref<rs::Component> alive(&owner);
    rs::Ref<TriggerUltimate> entrance(relay);
    // isTrigger is captured by reference, so it must live as long as owner, and alive is tested
    // before writing it.
    auto rearm = [alive, entrance, &isTrigger] {
        if (!alive) return;
        isTrigger = false;
        if (entrance) entrance->isTriggered = false;
    };
    if (!AdsManager::Ins) return rearm();
    AdsManager::Ins->ShowRewardedAd(
        placement,
        [alive, take = std::move(take)] {
            if (alive) take();
        },
        rearm);
}

void FingerStep(rs::Component& host, bool isFingerHeld, bool& isRunNormal, rs::Tween& slowDownTween,
                rs::Tween& curRunTween) {
    Car* car = Car::cur.get();
    // Acts only on a change: while isRunNormal matches the finger, a frame does nothing.
    if (!isRunNormal && isFingerHeld) {
        // A brake still running would go on lowering the time scale set next.
        slowDownTween.kill();
        curRunTween.setTimeScale(1.0);
        if (car) car->PauseTire(false);
        isRunNormal = true;
        if (EnginePrime* e = engineSound()) e->PitchUp();
        if (car) car->TurnCarBackLight(false);
    } else if (isRunNormal && !isFingerHeld) {
        slowDownTween.kill();
        // The brake captures its own copy of the run's handle, so it doesn't depend on the
        // caller's reference.
        rs::Tween run = curRunTween;
        slowDownTween = host.engine()
                            .system<rs::TweenManager>()
                            .fromTo<float>(1.0f, 0.0f, kBrakeSeconds,
                                           [run](float v) mutable {
                                               run.setTimeScale(v);
                                               if (Car* c = Car::cur.get()) c->SetTireSpeed(v);
                                           })
                            .setLink(host.gameObject());
        isRunNormal = false;
        if (EnginePrime* e = engineSound()) e->PitchDown(false);
        if (car) car->TurnCarBackLight(true);
    }
}

void OpenSubMoney() {
    if (UIManager::ins) UIManager::ins->OpenUI<CanvasSubMoney>();
}

void OpenPostBanner(std::function<void()> onClose) {
    CanvasSubMoney* screen = UIManager::ins ? UIManager::ins->GetUICanvas<CanvasSubMoney>() : nullptr;
    // onClose must not be empty here, as it is called without a test.
    if (!screen || !UIManager::ins->IsUICanvasOpened<CanvasSubMoney>()) return onClose();
    screen->OpenPostBanner(std::move(onClose));
}

}  // namespace BonusRoad
