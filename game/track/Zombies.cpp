/*
 * Drives two dancing hazards that fall when a car hits them. A zombie polls the player's distance
 * each frame and starts an endless walk when near; a hit stops the walk, plays effect, animation
 * and sound, and may dirty the car. The fat man never walks and leaves the car as it is. In both,
 * isTriifger lets the first hit count and ignores later ones.
 */
#include "game/track/Zombies.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/car/CartPartSO.h"
#include "game/core/AnimString.h"
#include "game/runner/PlayerCon.h"
#include "game/track/ProjectileManager.h"

namespace {
void hitSound() {
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlaySound(SoundType::HitHumanOnRoad);
}
}  // namespace

void Zombies::start() {
    if (rs::Animator* a = anim.get()) a->SetTrigger(AnimString::DANCE_2);
}

void Zombies::update() {
    // A zombie that was hit before it set off must not start walking.
    if (isMoving || isTriifger) return;
    const PlayerCon* player = PlayerCon::ins.get();
    if (player && glm::distance(player->transform().position(), transform().position()) < triggerDist) Move();
}

void Zombies::Move() {
    if (isMoving) return;
    isMoving = true;
    // The tween below holds this bare reference, so it must not outlive the object; setLink ties
    // the two. With moveSpeed 1, a start at z 50 goes to 49 in the first second, then 48.
    rs::Transform& t = transform();
    // One metre-per-second step a loop, each loop carrying on from where the last stopped.
    moveTween = engine()
                    .system<rs::TweenManager>()
                    .to<float>([&t] { return t.localPosition().z; },
                               [&t](float z) { t.setLocalPosition({t.localPosition().x, t.localPosition().y, z}); },
                               t.localPosition().z - moveSpeed, 1.0)
                    .setEase(rs::Ease::Linear)
                    .setLoops(-1, rs::LoopType::Incremental)
                    .setLink(gameObject());
}

void Zombies::onTriggerEnter(rs::Component& other) {
    if (!IsCar(other) || isTriifger) return;
    Trigger();
}

void Zombies::Trigger() {
    isTriifger = true;
    // The walk loops without end, so a fallen zombie would slide on without this.
    moveTween.kill();
    if (EffectParticles* fx = hitEffect.get()) {
        // Off and on again gives a fresh activation even to an effect that was already active.
        fx->gameObject().setActive(false);
        fx->gameObject().setActive(true);
    }
    if (rs::Animator* a = anim.get()) a->SetTrigger(AnimString::DIE);
    hitSound();
    const Car* car = Car::cur.get();
    if (!car) return;
    // One smashing part is enough to keep the car from being dirtied.
    for (VehiclePartType type : car->currentEquipPartList)
        if (CartPartSO::IsZombieSmashAble(type)) return;
    Car::SetDirt(true);
}

void FatMan::onEnable() {
    // Done on enabling rather than in start, so the dance is asked for again after each
    // reactivation.
    if (rs::Animator* a = anim.get()) a->SetTrigger(AnimString::DANCE_2);
}

void FatMan::onTriggerEnter(rs::Component& other) {
    if (!IsCar(other) || isTriifger) return;
    Trigger();
}

void FatMan::Trigger() {
    isTriifger = true;
    if (rs::Animator* a = anim.get()) a->SetTrigger(AnimString::DIE);
    hitSound();
    if (ProjectileManager* effects = ProjectileManager::ins.get()) effects->Pop(ProjectileType::Hit, transform().position());
}
