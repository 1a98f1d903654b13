/*
 * Throws the car off the road and brings it back by moving the car's local pose while the
 * controller runs on. Both pads fire once, pass through takeOff, which locks input and sideways
 * movement, and then hand the motion to a tween. The jump pad gives control back when its arc
 * completes. The side-road pad swings the car out, waits for the controller to pass the finish
 * mark, then swings it back and only then gives control back. `IsJump` is one flag shared by all
 * jump pads.
 */
#include "game/track/JumpPad.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/core/Timer.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/PlayerCon.h"
#include "game/track/PickupRules.h"

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The node that carries the car: its local pose is what the pads move.
rs::Transform* carNode() {
    // Looked up afresh on each call, so the swing tweens write to whichever car is current at that
    // update.
    Car* car = Car::cur.get();
    return car ? &car->transform() : nullptr;
}

// Whether the controller is already past a node along the node's forward axis.
bool isPast(const rs::Transform& mark, const PlayerCon& p) {
    // The dot product is the signed distance along the mark's forward. With forward +z, a mark at
    // z 50 and a controller at 52 give 2, so it is past; exactly level is not past.
    return glm::dot(mark.forward(), p.transform().position() - mark.position()) > 0.0f;
}

// The start of every pad's throw: input paused, no sideways moves, full run, car straightened.
void takeOff(PlayerCon& p) {
    // Whoever calls this must later unlock input and set `isMovable` again; both pads do so when
    // their last tween completes.
    InputSupreme::LockInput(true);
    p.isMovable = false;
    p.KeepOnGoing();
    p.SetTweenTimeScale(1.0f);
    if (Car* car = Car::cur.get()) car->RotateCar(0, 0);
}
}  // namespace

// --- Jump pad --------------------------------------------------------------------------------

rs::AnimationCurve JumpPad::DefaultArc() {
    // Keys read as time, value, slope in, slope out. They trace 4t(1 - t), so a quarter of the way
    // through the height is already 0.75 of the full jump.
    return rs::AnimationCurve({{0.0f, 0.0f, 4.0f, 4.0f}, {0.5f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, -4.0f, -4.0f}});
}

void JumpPad::awake() {
    // The flag is static and outlives a pad, so it is cleared when a pad wakes as well as when one
    // is destroyed.
    IsJump = false;
    PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize);
}

void JumpPad::onDestroy() { IsJump = false; }

void JumpPad::onTriggerEnter(rs::Component& other) {
    if (PickupRules::IsCar(other)) Trigger();
}

void JumpPad::Trigger() {
    if (isTriiger) return;
    isTriiger = true;
    PlayerCon* p = PlayerCon::ins.get();
    // Met from its far side the pad is only used up.
    if (!p || isPast(transform(), *p)) return;
    IsJump = true;
    PickupRules::Play(SoundType::JumpPad);
    takeOff(*p);
    // The car is fixed at take-off and the force is copied into the callback, so the arc does not
    // read the pad again. With no car the tween still runs its time, and control comes back at the
    // end.
    rs::Ref<rs::GameObject> car(Car::cur ? &Car::cur->gameObject() : nullptr);
    jumpTween_ = engine()
                     .system<rs::TweenManager>()
                     .fromTo<float>(0.0f, 1.0f, jumpDuration,
                                    [car, force = jumpForce](float v) {
                                        if (!car) return;
                                        rs::Transform& t = car->transform();
                                        const rs::Vec3 at = t.localPosition();
                                        // Only the height is replaced; x and z keep what others
                                        // set. With the default force of 4.53, a quarter of the
                                        // way through puts the car at about 3.4.
                                        t.setLocalPosition({at.x, clamp01(v) * force, at.z});
                                    })
                     .setEase(jumpCurve)
                     .onComplete([] {
                         InputSupreme::LockInput(false);
                         if (PlayerCon* p = PlayerCon::ins.get()) p->isMovable = true;
                         IsJump = false;
                     });
}

// --- Side-road jump pad ----------------------------------------------------------------------

rs::AnimationCurve FuckingSideRoadJumpPad::DefaultXCurve() {
    // Follows 1 - (1 - t)², fast at first: 0.75 of the way across at t 0.5.
    return rs::AnimationCurve({{0.0f, 0.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
}

rs::AnimationCurve FuckingSideRoadJumpPad::DefaultYCurve() {
    // Follows t², slow at first: 0.25 of the way up at t 0.5.
    return rs::AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 2.0f, 2.0f}});
}

void FuckingSideRoadJumpPad::awake() { PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize); }

void FuckingSideRoadJumpPad::onTriggerEnter(rs::Component& other) {
    if (PickupRules::IsCar(other)) Trigger();
}

void FuckingSideRoadJumpPad::Trigger() {
    if (isTriiger) return;
    isTriiger = true;
    PlayerCon* p = PlayerCon::ins.get();
    rs::Transform* car = carNode();
    // Everything the swing needs is checked before takeOff, so a pad that cannot throw never locks
    // the input.
    if (!p || !car || !targetPos) return;
    takeOff(*p);
    // Has to follow takeOff, which sets the run to full speed. SwingBack restores 1.0 when it
    // completes.
    p->SetTweenTimeScale(sideMovePercentSpeed);
    PickupRules::Play(SoundType::JumpPad);

    // The target is put into the controller's space because the car's local position is written
    // from it. Dropping z keeps the swing sideways and up, with no push along the road.
    to_ = p->transform().inverseTransformPoint(targetPos->transform().position());
    to_.z = 0.0f;
    toRotation_ = rs::quatFromEuler({0.0f, 0.0f, isLeftSideJump ? -90.0f : 90.0f});
    // The starting pose is stored in members because SwingBack needs it long after this call has
    // returned.
    from_ = car->localPosition();
    fromRotation_ = car->localRotation();
    onSideRoad_ = true;

    rs::Ref<FuckingSideRoadJumpPad> self(this);
    swingTween_ = engine()
                      .system<rs::TweenManager>()
                      .fromTo<float>(0.0f, 1.0f, kSwingSeconds,
                                     [self](float t) {
                                         rs::Transform* car = carNode();
                                         if (!self || !car) return;
                                         const rs::Vec3 P = self->from_, L = self->to_;
                                         // The time is eased before the curves see it. Half way
                                         // through the swing t is about 0.71, so with the default
                                         // curves the car is 0.91 of the way across and 0.5 of the
                                         // way up.
                                         car->setLocalPosition({P.x + (L.x - P.x) * clamp01(self->xAxisCurve.evaluate(t)),
                                                                P.y + (L.y - P.y) * clamp01(self->yAxisCurve.evaluate(t)), 0.0f});
                                         car->setLocalRotation(glm::slerp(self->fromRotation_, self->toRotation_, t));
                                     })
                      .setEase(rs::Ease::OutSine)
                      .setLink(gameObject());
    rs::Ref<PlayerCon> player(p);
    // A missing finish mark also ends the wait, so the car is not held on the side road for a mark
    // that never comes.
    Timer::ScheduleCondition(
        [self, player] { return !self || !player || !self->finishPos || isPast(self->finishPos->transform(), *player); },
        [self] {
            if (self) self->SwingBack();
        });
}

void FuckingSideRoadJumpPad::SwingBack() {
    rs::Ref<FuckingSideRoadJumpPad> self(this);
    // Both swings write the same car pose, so the outward one must stop before the return starts.
    swingTween_.kill();
    swingTween_ = engine()
                      .system<rs::TweenManager>()
                      .fromTo<float>(0.0f, 1.0f, kSwingSeconds,
                                     [self](float t) {
                                         rs::Transform* car = carNode();
                                         if (!self || !car) return;
                                         const rs::Vec3 P = self->from_, L = self->to_;
                                         // Running the curves backwards mirrors the way out: the
                                         // car drops first, then crosses. At t 0.71, s is 0.29,
                                         // which gives 0.91 of the way down but only 0.5 of the
                                         // way across. At t 1 both shares reach 1 and the car is
                                         // back at `from_`.
                                         const float s = 1.0f - t;
                                         car->setLocalPosition(
                                             {L.x + (P.x - L.x) * clamp01(1.0f - self->xAxisCurve.evaluate(s)),
                                              L.y + (P.y - L.y) * clamp01(1.0f - self->yAxisCurve.evaluate(s)), 0.0f});
                                         car->setLocalRotation(glm::slerp(self->toRotation_, self->fromRotation_, t));
                                     })
                      .setEase(rs::Ease::OutSine)
                      .setLink(gameObject())
                      .onComplete([self] {
                          InputSupreme::LockInput(false);
                          if (PlayerCon* p = PlayerCon::ins.get()) {
                              p->isMovable = true;
                              p->SetTweenTimeScale(1.0f);
                          }
                          // The flag therefore stays up through both swings, not just the stretch
                          // between them.
                          if (self) self->onSideRoad_ = false;
                      });
}
