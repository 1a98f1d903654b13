/*
 * Runs the road's obstacles: what they do while they wait and what they cost the car on contact.
 * The bomb and the mud pile share one idle motion and fire once, guarded by isTriiger, while the
 * hammer keeps no such flag and hits again on every entry. Each checks for the car's tag first,
 * and the shield stops the mud and the hammer but not the bomb. The rotating arm has no trigger
 * and only carries other objects round.
 */
#include "game/core/Reach.h"
#include "game/track/Hazards.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/Variables.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/track/GateRules.h"
#include "game/track/ProjectileManager.h"
#include "game/track/Shield.h"

namespace {
void popBad(const rs::Vec3& at) {
    if (ProjectileManager* effects = ProjectileManager::ins.get()) effects->Pop(ProjectileType::BadEffect, at);
}
}  // namespace

// --- Trigger -----------------------------------------------------------------------------------

void HazardTrigger::awake() {
    // A collider already set is kept, and no second trigger is added.
    if (!col) col = &GateRules::AddTrigger(gameObject(), triggerCenter, triggerSize);
}

bool HazardTrigger::IsCar(const rs::Component& other) { return other.gameObject().compareTag(Variables::TAG_CAR); }

// --- Idle motion -------------------------------------------------------------------------------

void HazardMotion::Start(rs::Transform& transform, rs::Tween& moveTween, rs::Tween& rotateTween) {
    rs::TweenManager& tweens = transform.gameObject().engine().system<rs::TweenManager>();
    // A full turn ends in the orientation it began with, so the rotate mode must let the tween go
    // past the shortest way. Linear easing keeps the speed even from one loop to the next.
    rotateTween = tweens.rotate(transform, transform.eulerAngles() + rs::Vec3(0, 360, 0), kSpinSeconds, rs::RotateMode::Beyond360)
                      .setEase(rs::Ease::Linear)
                      .setLoops(-1, rs::LoopType::Incremental)
                      .setLink(transform.gameObject());
    // The height at the start is the top of the bob. An object placed at 1 sinks to 0.64 and rises
    // again, 0.86 seconds each way.
    moveTween = tweens.moveAxis(transform, 1, transform.position().y - kBobDepth, kBobSeconds)
                    .setEase(rs::Ease::InOutSine)
                    .setLoops(-1, rs::LoopType::Yoyo)
                    .setLink(transform.gameObject());
}

// --- Bomb --------------------------------------------------------------------------------------

void Bomb::start() { HazardMotion::Start(transform(), moveTween, rotateTween); }

void Bomb::onDestroy() {
    // Both tweens loop without end, so they are stopped along with the object they move.
    moveTween.kill();
    rotateTween.kill();
}

void Bomb::onTriggerEnter(rs::Component& other) {
    if (!IsCar(other) || isTriiger) return;
    // The shield does not protect against bombs.
    isTriiger = true;
    ExtensionMethodUltimate::FuckingDissapear(gameObject());
    popBad(transform().position());
    playSound(SoundType::BadStuff);
    // The damage is stored as a positive amount and negated here: the default takes 500 off the
    // car's value.
    CanvasGamePlay::AddCarValue(-damage);
}

// --- Mud pile ----------------------------------------------------------------------------------

void Shit::start() { HazardMotion::Start(transform(), moveTween, rotateTween); }

void Shit::onDestroy() {
    moveTween.kill();
    rotateTween.kill();
}

void Shit::onTriggerEnter(rs::Component& other) {
    if (!IsCar(other) || isTriiger) return;
    // Under the shield the pile stays armed for a later pass.
    if (Shield::IsShield) return;
    isTriiger = true;
    Car::SetDirt(true);
    ExtensionMethodUltimate::FuckingDissapear(gameObject());
    popBad(transform().position());
    playSound(SoundType::BadStuff);
}

// --- Hammer ------------------------------------------------------------------------------------

void FuckingHammer::onTriggerEnter(rs::Component& other) {
    // With no fired flag, each entry without the shield costs again: two hits at the default take
    // 200. The shield spares the car both the loss and the knock back.
    if (!IsCar(other) || Shield::IsShield) return;
    CanvasGamePlay::AddCarValue(-moneyDamage);
    if (PlayerCon* player = PlayerCon::ins.get()) player->KnockBack();
    playSound(SoundType::HammerHit);
}

// --- Rotating arm ------------------------------------------------------------------------------

void RollingBall::start() {
    rs::Transform& t = transform();
    // Each loop restarts from the first angle, which looks the same as the last: an arm at 30
    // degrees turns to 390 and jumps back to 30 with no visible break.
    spinTween = engine()
                    .system<rs::TweenManager>()
                    .rotate(t, t.eulerAngles() + rs::Vec3(0, 360, 0), timePerRound, rs::RotateMode::Beyond360)
                    .setEase(rs::Ease::Linear)
                    .setLoops(-1, rs::LoopType::Restart)
                    .onUpdate([this] { KeepHeading(); })
                    .setLink(gameObject());
}

// Runs on each update of the spin, since the arm's turn would otherwise carry over to what hangs
// on it. Only the world rotation is reset, so the parts still travel round the circle.
void RollingBall::KeepHeading() {
    const rs::Quat forward(1, 0, 0, 0);
    if (part) part->transform().setRotation(forward);
    if (subPart) subPart->transform().setRotation(forward);
}
