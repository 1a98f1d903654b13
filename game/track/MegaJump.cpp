/*
 * Carries the car from the road to a sky road and back. The player's root is moved to the landing
 * point at once and waits there, while the carried node hangs under moveTrans, first flying up to
 * it and then travelling with it along the path. When the path ends and the post banner calls
 * back, the node returns to the root in one arc. Camera, finger lock and movement flags on the
 * shared PlayerCon and CameraCon are changed at the start and handed back at the landing.
 */
#include "game/track/MegaJump.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/devtools/RaymarchCam.h"
#include "game/endings/EndPlace.h"
#include "game/runner/CameraCon.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "game/services/AnalyticsManager.h"
#include "game/track/BonusRoad.h"

namespace {
// The node that is moved between parents during the flight; null without a player or its
// parentMoveTrans, so callers must test it.
rs::Transform* carrier() {
    PlayerCon* p = PlayerCon::ins.get();
    return p && p->parentMoveTrans ? &p->parentMoveTrans->transform() : nullptr;
}
}  // namespace

void MegaJump::awake() {
    if (roadObject) roadObject->setActive(false);
    BonusRoad::ListenForCar(*this, enterTrigger.get(), triggerCenter, triggerSize, [this] { OnPlayerTriggerEnter(); });
}

void MegaJump::OnPlayerTriggerEnter() {
    // Tested before the analytics call, so a trigger already used up neither counts another
    // showing nor offers again.
    if (isTrigger) return;
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_wings();
    BonusRoad::OfferRewarded(*this, kPlacement, isTrigger, enterTrigger.get(), [this] { MEgaJump(); });
}

// Blends the camera shift by v and keeps the present x: v = 0.5 gives y -0.12 and z -2.063.
void MegaJump::cameraOffset(float v) {
    if (CameraCon* cam = CameraCon::ins.get())
        cam->AddictionOffset = {cam->AddictionOffset.x, kCameraDown * v, kCameraBack * v};
}

// The wings fold out from the car's sides.
void MegaJump::unfoldWings() {
    Car* car = Car::cur.get();
    if (!car || !car->megaJumpStuff) return;
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    for (const char* name : {"WingL", "WingR"}) {
        rs::Transform* wing = car->megaJumpStuff->transform().find(name);
        if (!wing) continue;
        // Each wing starts at a twentieth of its width and grows to full scale; OutBack overshoots
        // a little before settling.
        wing->setLocalScale({0.05f, 1.0f, 1.0f});
        tweens.scale(*wing, rs::Vec3(1.0f), kWingsSeconds).setEase(rs::Ease::OutBack);
    }
}

void MegaJump::MEgaJump() {
    PlayerCon* p = PlayerCon::ins.get();
    rs::Transform* carried = carrier();
    // Everything the flight needs is tested before the first change, so a return here leaves
    // player and road as they were.
    if (!p || !carried || !moveTrans || !targetShiftTrans) return;
    // Stays up until the landing callback; JumpsBot reads it through IsFlying() to hold the middle
    // line.
    flying_ = true;
    const rs::Vec3 landing = targetShiftTrans->transform().position();
    if (secondHalfTrans) secondHalfTrans->transform().setPosition(landing);
    if (roadObject) roadObject->setActive(true);

    // The carried node changes parent before the root is moved, otherwise the root's leap to the
    // landing would take the car along.
    carried->setParent(&moveTrans->transform(), true);
    p->transform().setPosition(landing);
    p->StartRunning();
    // Set after StartRunning, so that call cannot overwrite the zero scale.
    p->SetRunScale(0.0f);
    p->CamFollowTrans = p->parentMoveTrans;
    p->IsLockFinger = true;
    // Movement comes back on arrival at the sky road, but the finger lock holds until the landing.
    p->isMovable = false;

    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<MegaJump> self(this);
    tweens.move(*carried, moveTrans->transform().position(), jumpTime)
        .setEase(rs::Ease::Linear)
        .setLink(gameObject())
        .onComplete([self] {
            if (!self) return;
            if (PlayerCon* p = PlayerCon::ins.get()) p->isMovable = true;
            self->StartRunning();
        });
    // With the default times the camera is still drawing back when the sky run begins: the flight
    // takes 0.86 s, this 1.32 s.
    tweens.fromTo<float>(0.0f, 1.0f, kCameraSeconds, [self](float v) {
              if (self) self->cameraOffset(v);
          })
        .setEase(rs::Ease::Linear)
        .setLink(gameObject());
    if (Car* car = Car::cur.get()) {
        car->EnableCarTrail(false);
        car->SetRainbowTrail(true);
    }
    unfoldWings();
    if (EndPlace* stage = EndPlace::cur.get(); stage && MapInstance::Cur && MapInstance::Cur->endStartPoint)
        stage->transform().setPosition(MapInstance::Cur->endStartPoint->transform().position());
}

void MegaJump::StartRunning() {
    BonusRoad::OpenSubMoney();
    isUpdate = isRunNormal = true;
    if (RaymarchCam* sky = RaymarchCam::ins.get()) sky->SetClouds(true);
    // A run left from before must not go on driving the mover beside the new one.
    curRunTween.kill();
    PlayerCon* p = PlayerCon::ins.get();
    if (!moveTrans || !p) return;
    rs::Transform& mover = moveTrans->transform();
    std::vector<rs::Vec3> points = pathHolder ? pathHolder->GetPath(mover.position()) : std::vector<rs::Vec3>{};
    rs::Ref<MegaJump> self(this);
    // Shared by the end of the path and by an empty path, so both go through the banner and back
    // down to the road.
    auto finished = [self] {
        if (!self) return;
        BonusRoad::OpenPostBanner([self] {
            if (!self) return;
            // The finished tween is dropped and update() stopped before the drop begins, so finger
            // input no longer steps the run.
            self->curRunTween = {};
            self->isUpdate = false;
            if (RaymarchCam* sky = RaymarchCam::ins.get()) sky->SetClouds(false);
            self->OnPlayerTriggerExit();
        });
    };
    if (points.empty()) return finished();
    // Being speed-based, the tween reads its third argument as a speed, not a duration: a
    // moveForwardSpeed of 10 gives 10 × 1.86 = 18.6 units a second, however long the path is.
    curRunTween = engine()
                      .system<rs::TweenManager>()
                      .path(mover, std::move(points), p->moveForwardSpeed * runSpeedMul, rs::PathType::CubicBezier,
                            rs::TweenSpace::World, 10)
                      .setSpeedBased()
                      .setEase(rs::Ease::Linear)
                      .setLookAhead(kPathLookAhead)
                      .setLink(gameObject())
                      .onUpdate([] {
                          CameraCon* cam = CameraCon::ins.get();
                          // The carried node turns with the mover, so copying its angles keeps the
                          // camera aligned with the bends.
                          if (rs::Transform* carried = carrier(); cam && carried) cam->AddictionRotate = carried->eulerAngles();
                      })
                      .onComplete(finished);
}

void MegaJump::update() {
    if (isUpdate) BonusRoad::FingerStep(*this, InputSupreme::IsFingerOnHold, isRunNormal, slowDownTween, curRunTween);
}

void MegaJump::OnPlayerTriggerExit() {
    PlayerCon* p = PlayerCon::ins.get();
    rs::Transform* carried = carrier();
    if (!p || !carried) return;
    CameraCon* cam = CameraCon::ins.get();
    if (cam) cam->AddictionRotate = carried->eulerAngles();
    // Back under the root, which has stood at the landing since MEgaJump; the arc below ends at
    // the root's position.
    carried->setParent(&p->transform(), true);

    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<MegaJump> self(this);
    rs::Ref<PlayerCon> player(p);
    tweens.jump(*carried, p->transform().position(), jumpPower, 1, jumpTime)
        .setEase(rs::Ease::Linear)
        .setLink(p->gameObject())
        .onComplete([self, player] {
            if (!player) return;
            // Upright on the road again, whatever way the sky road last turned.
            if (player->parentMoveTrans) player->parentMoveTrans->transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
            player->CamFollowTrans = rs::Ref<rs::GameObject>(&player->gameObject());
            if (CameraCon* cam = CameraCon::ins.get()) {
                cam->AddictionOffset = rs::Vec3(0.0f);
                cam->AddictionRotate = rs::Vec3(0.0f);
            }
            player->isMovable = true;
            player->IsLockFinger = false;
            player->StartRunning();
            if (self) self->flying_ = false;
        });
    tweens.fromTo<float>(1.0f, 0.0f, kCameraSeconds, [self](float v) {
              if (self) self->cameraOffset(v);
          })
        .setEase(rs::Ease::Linear)
        .setLink(p->gameObject());
    if (Car* car = Car::cur.get()) {
        car->EnableCarTrail(true);
        car->SetRainbowTrail(false);
    }
}
