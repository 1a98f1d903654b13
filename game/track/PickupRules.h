#pragma once
#include "engine/core/Math.h"
#include "engine/services/Haptics.h"
#include "engine/tween/Tween.h"
#include "game/audio/SoundTypes.h"
#include "game/track/ProjectileType.h"

namespace rs {
class Component;
class GameObject;
class Transform;
}  // namespace rs
class ProjectileVariation;

// What the pickups and boosters on the road share: who may touch them, their trigger, their
// endless spin, and the sounds, vibrations and pooled effects they give.
namespace PickupRules {

// Seconds a spinning pickup takes for one turn about the world's up axis.
constexpr float kSpinSeconds = 2.42f;

bool IsCar(const rs::Component& other);
// A trigger box on `object` unless it already has a collider.
void EnsureTrigger(rs::GameObject& object, const rs::Vec3& center, const rs::Vec3& size);
// One turn every kSpinSeconds about the world's up axis, linear, each turn going on from the last.
rs::Tween Spin(rs::Transform& transform);

void Play(SoundType sound);
void Vibrate(rs::HapticKind kind);
// The pooled effect at `position`; null without the pool.
ProjectileVariation* Pop(ProjectileType type, const rs::Vec3& position);

}  // namespace PickupRules
