/*
 * Small helpers for objects on the road. Those that need the audio manager or the effect pool
 * quietly do nothing when it is absent, so callers need no check of their own, except for the null
 * that Pop may return.
 */
#include "game/track/PickupRules.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/track/GateRules.h"
#include "game/track/ProjectileManager.h"

namespace PickupRules {

bool IsCar(const rs::Component& other) { return other.gameObject().compareTag("Car"); }

void EnsureTrigger(rs::GameObject& object, const rs::Vec3& center, const rs::Vec3& size) {
    if (!object.getComponent<rs::Collider>()) GateRules::AddTrigger(object, center, size);
}

rs::Tween Spin(rs::Transform& transform) {
    rs::TweenManager& tweens = transform.gameObject().engine().system<rs::TweenManager>();
    const rs::Vec3 euler = transform.eulerAngles();
    // A full turn ends at the orientation it began with, so Beyond360 is needed to make it move at
    // all. From a yaw of 30 the first loop runs to 390 and the next from 390 to 750, without a
    // jump back.
    return tweens.rotate(transform, euler + rs::Vec3(0, 360, 0), kSpinSeconds, rs::RotateMode::Beyond360)
        .setEase(rs::Ease::Linear)
        .setLoops(-1, rs::LoopType::Incremental)
        .setLink(transform.gameObject());
}

void Play(SoundType sound) {
    if (AudioManager::ins) AudioManager::ins->PlaySound(sound);
}

void Vibrate(rs::HapticKind kind) {
    if (AudioManager::ins) AudioManager::ins->MakeVibrate(kind);
}

ProjectileVariation* Pop(ProjectileType type, const rs::Vec3& position) {
    return ProjectileManager::ins ? ProjectileManager::ins->Pop(type, position) : nullptr;
}

}  // namespace PickupRules
