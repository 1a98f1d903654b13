/*
 * Carries the car along a bonus road after a rewarded video and returns it to the player object.
 * The path is Trigger, the video, Fuck, StartRunning, then the tween's completion and the banner's
 * callback, which undoes what Fuck changed. What Fuck locks on PlayerCon must be released in that
 * callback, so the two have to be changed together.
 */
#include "game/track/FuckignPortal.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/PlayerCon.h"
#include "game/services/AnalyticsManager.h"
#include "game/track/BonusRoad.h"

void FuckignPortal::awake() {
    if (roadObject) roadObject->setActive(false);
    BonusRoad::ListenForCar(*this, enterTrigger.get(), triggerCenter, triggerSize, [this] { Trigger(); });
}

void FuckignPortal::Trigger() {
    if (isTrigger) return;
    // Comes after the isTrigger test, so contact with a used portal is not counted as an offer.
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_portal();
    BonusRoad::OfferRewarded(*this, kPlacement, isTrigger, enterTrigger.get(), [this] { Fuck(); });
}

void FuckignPortal::Fuck() {
    PlayerCon* p = PlayerCon::ins.get();
    // Everything the transfer needs is tested before anything changes, so a refusal leaves player
    // and road as they were.
    if (!p || !p->parentMoveTrans || !moveTrans) return;
    riding_ = true;
    if (roadObject) roadObject->setActive(true);
    if (gateObject) gateObject->setActive(false);
    rs::Transform& carried = p->parentMoveTrans->transform();
    carried.setParent(&moveTrans->transform(), true);
    // Puts the carried object exactly on moveTrans, wherever it was under its old parent.
    carried.setLocalPosition(rs::Vec3(0.0f));
    p->CamFollowTrans = p->parentMoveTrans;
    p->IsLockFinger = true;
    StartRunning();
    // The player object is left behind on the main road with its run scale at zero, and the return
    // puts the car back onto it.
    p->SetRunScale(0.0f);
    p->isRunNormal = false;
    if (Car* car = Car::cur.get()) car->ResetCarTrail();
}

void FuckignPortal::StartRunning() {
    BonusRoad::OpenSubMoney();
    isUpdate = isRunNormal = true;
    if (Car* car = Car::cur.get()) car->SetBackRainBowOnly(true);
    // Two run tweens must not pull moveTrans at once.
    curRunTween.kill();
    if (!moveTrans || !endTrans) return;
    rs::Ref<FuckignPortal> self(this);
    // With setSpeedBased, moveSpeed is a speed and not a duration: at 2.456789, a road of 24.56789
    // units takes 10 seconds.
    curRunTween =
        engine()
            .system<rs::TweenManager>()
            .move(moveTrans->transform(), endTrans->transform().position(), moveSpeed)
            .setSpeedBased()
            .setEase(rs::Ease::Linear)
            .setLink(gameObject())
            .onComplete([self] {
                // The car comes back only when the banner calls back, not at the moment the road
                // ends.
                BonusRoad::OpenPostBanner([self] {
                    PlayerCon* p = PlayerCon::ins.get();
                    if (p && p->parentMoveTrans) {
                        rs::Transform& carried = p->parentMoveTrans->transform();
                        carried.setParent(&p->transform(), true);
                        carried.setLocalPosition(rs::Vec3(0.0f));
                        p->CamFollowTrans = rs::Ref<rs::GameObject>(&p->gameObject());
                        p->IsLockFinger = false;
                        p->SetRunScale(1.0f);
                        p->isRunNormal = true;
                    }
                    if (Car* car = Car::cur.get()) {
                        car->SetBackRainBowOnly(false);
                        car->ResetCarTrail();
                    }
                    // Tested last on purpose: player and car are released even if the portal is
                    // gone by then.
                    if (!self) return;
                    self->isUpdate = false;
                    self->riding_ = false;
                });
            });
}

void FuckignPortal::update() {
    if (isUpdate) BonusRoad::FingerStep(*this, InputSupreme::IsFingerOnHold, isRunNormal, slowDownTween, curRunTween);
}
