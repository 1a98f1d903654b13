/*
 * Moves the camera rig in two ways chosen by isFollow: lateUpdate places it each frame while the
 * flag is set, and tweened flights start only while it is clear. Flights share moveTween and
 * rotateTween, so a new one kills both before it begins. The offset that start stretches for tall
 * screens is the one lateUpdate goes on using. Shakes run on their own two tweens and swing about
 * shakeRest, the local rotation saved as a shake begins.
 */
#include "game/runner/CameraCon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/tween/TweenManager.h"
#include "game/runner/PlayerCon.h"

namespace {
// Stopping a shake eases back to the rest angle instead of freezing off-centre.
constexpr float kShakeReturnSeconds = 0.12f;
constexpr float kWidestRatio = 16.0f / 9.0f;
}  // namespace

CameraCon::ShakeSettings CameraCon::ShakeFor(int strength) {
    // Strength 9 gives 0.378 s, 0.558 degrees and a vibrato of 32: 3.75 + 28.75 is 32.5, and a
    // half rounds to the even neighbour.
    return {static_cast<float>(strength) * 0.042f, static_cast<float>(strength) * 0.062f,
            static_cast<int>(rs::roundHalfEvenToInt(strength * 10.0 / 24.0 + 28.75))};
}

float CameraCon::TallScreenFactor(int width, int height) {
    if (width <= 0 || height <= 0) return 1.0f;
    const float r = static_cast<float>(height) / static_cast<float>(width);
    // A 1080 by 2400 screen has a ratio of 2.222, which over 1.778 gives 1.25.
    return r > kWidestRatio ? r / kWidestRatio : 1.0f;
}

CameraCon::Pose CameraCon::AroundFocus(const Pose& from, const Pose& to, const rs::Vec3& focus, float t) {
    const rs::Vec3 a = from.position - focus, b = to.position - focus;
    const float la = glm::length(a), lb = glm::length(b);
    // With either end on the focus there is no direction to swing from, and dividing by the length
    // would blow up, so the poses blend straight.
    if (la < 1e-4f || lb < 1e-4f)
        return {glm::mix(from.position, to.position, t), glm::slerp(from.rotation, to.rotation, t)};
    const rs::Vec3 da = a / la, db = b / lb;
    const rs::Vec3 axis = glm::cross(da, db);
    const float sine = glm::length(axis);
    rs::Vec3 bearing = da;
    // The cross product's length is the sine of the angle between the bearings. It must be clear
    // of zero because it also divides the axis to make it unit length. Bearings that nearly
    // coincide take the plain blend below.
    if (sine > 1e-5f) {
        const float angle = std::atan2(sine, glm::dot(da, db));
        bearing = glm::angleAxis(angle * t, axis / sine) * da;
    } else if (glm::dot(da, db) > 0.0f) {
        bearing = glm::normalize(glm::mix(da, db, t));
    }
    // Distance blends apart from direction: from 10 units away to 20, the halfway point lies 15
    // from the focus instead of cutting the corner.
    const rs::Vec3 position = focus + bearing * glm::mix(la, lb, t);
    // Each end's look relative to looking straight at the focus, blended and carried along.
    auto lookAtFocus = [&](const rs::Vec3& p) { return rs::lookRotation(focus - p); };
    // Taking out the look at the focus leaves only how far the pose is turned away from it.
    // Multiplying that back at t = 0 gives from.rotation again.
    const rs::Quat endA = glm::inverse(lookAtFocus(from.position)) * from.rotation;
    const rs::Quat endB = glm::inverse(lookAtFocus(to.position)) * to.rotation;
    return {position, glm::normalize(lookAtFocus(position) * glm::slerp(endA, endB, t))};
}

CameraCon::FollowedRun CameraCon::Followed() {
    const PlayerCon* p = PlayerCon::ins.get();
    if (!p) return {};
    rs::Transform* node = p->CamFollowTrans ? &p->CamFollowTrans->transform() : &p->gameObject().transform();
    return {node, p->CurSide};
}

void CameraCon::start() {
    const rs::Screen& screen = engine().system<rs::Screen>();
    // Scales the field in place, so it must happen once per rig. A factor of 1.25 turns the
    // default offset into (0, 11.875, -15.625).
    offset *= TallScreenFactor(screen.width(), screen.height());
    const FollowedRun run = Followed();
    if (run.node) transform().setPositionAndRotation(run.node->position() + offset, rs::quatFromEuler(eulerAngle));
}

void CameraCon::lateUpdate() {
    if (!isFollow) return;
    const FollowedRun run = Followed();
    if (!run.node) return;
    const float dt = static_cast<float>(engine().time().deltaTime);
    // Closes a share of the gap each frame. At the default speed of 6 and 1/60 s that share is
    // 0.1, so with side 2 the goal is 0.64 and cur goes from 0 to 0.064. The clamp stops a long
    // frame from overshooting.
    cur += (run.side * camFollowPercent - cur) * std::clamp(dt * camMoveSpeed, 0.0f, 1.0f);
    // AddictionRotate swings only the offset around the node; the viewing angles still come from
    // eulerAngle alone. The sideways drift follows the node's own right, so it stays across the
    // road when the node turns.
    const rs::Vec3 position =
        rs::quatFromEuler(AddictionRotate) * offset + run.node->position() + AddictionOffset + run.node->right() * cur;
    transform().setPositionAndRotation(position, rs::quatFromEuler(eulerAngle));
}

rs::Tween CameraCon::fly(const rs::Vec3& position, const rs::Vec3& euler, float duration, rs::Ease moveEase,
                         rs::Ease rotEase, rs::TweenSpace space) {
    if (isFollow) return {};
    moveTween.kill();
    rotateTween.kill();
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    moveTween = tweens.move(transform(), position, duration, space).setEase(moveEase);
    rotateTween = tweens.rotate(transform(), euler, duration, rs::RotateMode::Shortest, space).setEase(rotEase);
    return moveTween;
}

void CameraCon::MoveCam(rs::Transform& target, float duration, rs::Ease moveEase, rs::Ease rotEase) {
    fly(target.position(), target.eulerAngles(), duration, moveEase, rotEase, rs::TweenSpace::World);
}

void CameraCon::MoveCam(const rs::Vec3& target, const rs::Vec3& eulerAngles, float duration, rs::Ease moveEase,
                        rs::Ease rotEase) {
    fly(target, eulerAngles, duration, moveEase, rotEase, rs::TweenSpace::World);
}

void CameraCon::MoveCamLocal(rs::Transform& target, float duration, rs::Ease moveEase, rs::Ease rotEase) {
    // The target's local pose is applied within the rig's own parent, so the two coincide in the
    // world only if both parents' frames match.
    fly(target.localPosition(), target.localEulerAngles(), duration, moveEase, rotEase, rs::TweenSpace::Local);
}

rs::Tween CameraCon::MoveCamGetTween(rs::Transform& target, float duration, rs::Ease moveEase, rs::Ease rotEase) {
    return fly(target.position(), target.eulerAngles(), duration, moveEase, rotEase, rs::TweenSpace::World);
}

void CameraCon::MoveCamAround(const rs::Vec3& target, const rs::Vec3& eulerAngles, const rs::Vec3& focus,
                              float duration, rs::Ease ease) {
    if (isFollow) return;
    moveTween.kill();
    rotateTween.kill();
    const Pose from{transform().position(), transform().rotation()};
    const Pose to{target, rs::quatFromEuler(eulerAngles)};
    // One tween drives both position and rotation here, which leaves rotateTween idle. The handle
    // lets the callback do nothing once the rig is gone.
    rs::Ref<CameraCon> self(this);
    moveTween = engine()
                    .system<rs::TweenManager>()
                    .fromTo<float>(0.0f, 1.0f, duration,
                                   [self, from, to, focus](float t) {
                                       if (!self) return;
                                       const Pose p = AroundFocus(from, to, focus, t);
                                       self->transform().setPositionAndRotation(p.position, p.rotation);
                                   })
                    .setEase(ease)
                    .setLink(gameObject());
}

void CameraCon::MoveCamAround(rs::Transform& target, const rs::Vec3& focus, float duration, rs::Ease ease) {
    MoveCamAround(target.position(), target.eulerAngles(), focus, duration, ease);
}

void CameraCon::SetRestPoint(rs::Transform& restPoint) {
    // A flight still under way would drag the rig off the rest point again.
    moveTween.kill();
    rotateTween.kill();
    // Holds only while isFollow is clear, since lateUpdate would otherwise place the rig anew.
    transform().setPositionAndRotation(restPoint.position(), restPoint.rotation());
}

void CameraCon::stopShake() {
    // A new shake must swing about the true rest angle, not about wherever the last one left it.
    if (shakeTween.isActive() || shakeReturnTween.isActive()) transform().setLocalRotation(shakeRest);
    shakeTween.kill();
    shakeReturnTween.kill();
}

void CameraCon::ContinuesShakeCam(int strength) {
    stopShake();
    // Set after stopShake, because killing the old shake runs its onKill, which zeroes this field.
    curMaxStrength = strength;
    shakeRest = transform().localRotation();
    const ShakeSettings s = ShakeFor(strength);
    rs::Ref<CameraCon> self(this);
    shakeTween = engine()
                     .system<rs::TweenManager>()
                     .shake(transform(), rs::TransformProperty::Rotation, s.duration, rs::Vec3(s.strength),
                            static_cast<float>(s.vibrato), 90.0f, true)
                     .setLoops(-1)
                     .onKill([self] {
                         if (self) self->curMaxStrength = 0;
                     });
}

void CameraCon::StopShakeCam() {
    // Must be read before the kill, which ends the active state that decides whether to ease back.
    const bool wasShaking = shakeTween.isActive();
    shakeTween.kill();
    shakeReturnTween.kill();
    curMaxStrength = 0;
    if (wasShaking)
        shakeReturnTween = engine()
                               .system<rs::TweenManager>()
                               .rotate(transform(), shakeRest, kShakeReturnSeconds, rs::TweenSpace::Local)
                               .setEase(rs::Ease::OutSine);
}
