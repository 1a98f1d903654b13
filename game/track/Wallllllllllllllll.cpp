/*
 * Brings down a wall when the car enters one of two zones, and pays for it. The gun zone comes
 * first: if the car has a gun part, bullets fly and a timer calls WallDown. Otherwise the wall
 * zone decides whether the car loses value and calls WallDown directly. `isWallDown` links the
 * two, since a wall claimed by the guns is ignored by both handlers afterwards. WallDown then
 * plays the break, schedules the disappearance and sends the reward.
 */
#include "game/core/Reach.h"
#include "game/track/Wallllllllllllllll.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/car/VehiclePart.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/Timer.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/track/GateRules.h"
#include "game/track/ProjectileManager.h"
#include "game/track/Shield.h"

void Wallllllllllllllll::describe(rs::FieldList<Wallllllllllllllll>& f) {
    f.field("anim", &Wallllllllllllllll::anim)
        .field("bulletTarget", &Wallllllllllllllll::bulletTarget)
        .field("damage", &Wallllllllllllllll::damage)
        .field("moneyTrans", &Wallllllllllllllll::moneyTrans)
        .field("moneyObject", &Wallllllllllllllll::moneyObject)
        .field("gunZone", &Wallllllllllllllll::gunZone)
        .field("wallZone", &Wallllllllllllllll::wallZone)
        .field("gunZoneSize", &Wallllllllllllllll::gunZoneSize)
        .field("wallZoneSize", &Wallllllllllllllll::wallZoneSize);
}

namespace {

// Connects a zone to a handler of the wall. The subscription holds a reference and not a bare
// pointer, so a zone that fires after the wall is destroyed does nothing. A zone that is not set
// is skipped.
void relay(TriggerUltimate* zone, const rs::Vec3& size, rs::Ref<Wallllllllllllllll> wall,
           void (Wallllllllllllllll::*handler)()) {
    if (!zone) return;
    // The centre is raised by half the height, so the box stands on the zone's origin: a height of
    // 2.4 puts the centre at 1.2 and the box from 0 to 2.4.
    if (!zone->gameObject().getComponent<rs::Collider>())
        GateRules::AddTrigger(zone->gameObject(), {0, size.y / 2, 0}, size);
    zone->onTrigger.subscribe([wall, handler] {
        if (Wallllllllllllllll* w = wall.get()) (w->*handler)();
    });
}
}  // namespace

void Wallllllllllllllll::awake() {
    const rs::Ref<Wallllllllllllllll> self(this);
    relay(gunZone.get(), gunZoneSize, self, &Wallllllllllllllll::OnTriggerGun);
    relay(wallZone.get(), wallZoneSize, self, &Wallllllllllllllll::OnTriggerWall);
}

void Wallllllllllllllll::start() {
    if (moneyObject) moneyObject->setActive(false);
}

void Wallllllllllllllll::OnTriggerGun() {
    if (isWallDown) return;
    Car* car = Car::cur.get();
    if (!car) return;
    for (const rs::Ref<VehiclePart>& ref : car->currentPartList) {
        VehiclePart* part = ref.get();
        // The loop goes on after the first gun. Two gun parts with two muzzles each fire four
        // bullets and play the gun sound twice.
        if (!part || !part->isGun) continue;
        isWallDown = true;
        for (const rs::Ref<rs::GameObject>& root : part->gunRoots)
            if (root) GangShooter(*root);
        playSound(SoundType::GunFire);
    }
    // Without a gun the flag stays false, which leaves the wall to the wall zone.
    if (!isWallDown) return;
    const rs::Ref<Wallllllllllllllll> self(this);
    // The delay equals the bullets' flight time, so the wall breaks as they land. It does not
    // depend on a bullet having been created.
    Timer::ScheduleSupreme(kShotSeconds, [self] {
        if (Wallllllllllllllll* w = self.get()) w->WallDown();
    });
}

void Wallllllllllllllll::OnTriggerWall() {
    if (isWallDown) return;
    // Here the flag means that a part breaks the wall for free; it must be settled before the
    // damage line reads it.
    if (Car* car = Car::cur.get())
        for (const rs::Ref<VehiclePart>& part : car->currentPartList)
            if (part && part->isWallDestructible) isWallDown = true;
    if (!isWallDown && !Shield::IsShield) CanvasGamePlay::AddCarValue(-damage);
    // The car always breaks through; only a breaking part or the shield saves the money.
    WallDown();
}

// Only for show: without a pool or a usable template it returns early, and the wall still falls by
// the timer in OnTriggerGun.
void Wallllllllllllllll::GangShooter(rs::GameObject& root) {
    ProjectileManager* effects = ProjectileManager::ins.get();
    if (!effects) return;
    ProjectileVariation* bullet = effects->Pop(ProjectileType::BulletTrail, root.transform().position());
    if (!bullet) return;
    const rs::Vec3 target = GetTarget();
    const rs::Ref<ProjectileVariation> shot(bullet);
    engine()
        .system<rs::TweenManager>()
        .move(bullet->transform(), target, kShotSeconds)
        .setEase(rs::Ease::OutSine)
        .setLink(bullet->gameObject())
        .onComplete([target] {
            if (ProjectileManager* pool = ProjectileManager::ins.get()) pool->Pop(ProjectileType::Hit, target);
        });
    // At 0.3012 s the bullet is returned just after its 0.28 s flight; an earlier return would
    // hide it before it reached the wall.
    Timer::ScheduleSupreme(kBulletBackSeconds, [shot] {
        if (ProjectileManager* pool = ProjectileManager::ins.get())
            if (ProjectileVariation* b = shot.get()) pool->Push(*b);
    });
}

rs::Vec3 Wallllllllllllllll::GetTarget() {
    const rs::Vec3 centre = bulletTarget ? bulletTarget->transform().position() : transform().position();
    // A uniform point of the unit disc: the square root spreads the radius evenly over the area.
    rs::Random& random = engine().random();
    // A random value of 0.25 gives a root of 0.5 and a radius of 0.46: a quarter of the points
    // fall in the inner half of the radius, which holds a quarter of the area.
    const float r = std::sqrt(random.value()) * kTargetSpread;
    const float a = random.range(0.0f, 6.2831853f);
    // The spread is in world x and y only; z stays at the centre's depth.
    return centre + rs::Vec3(r * std::cos(a), r * std::sin(a), 0);
}

void Wallllllllllllllll::WallDown() {
    if (rs::Animator* a = anim.get()) a->PlayId(WALL_BREAK);
    rs::Ref<rs::GameObject> self(&gameObject());
    // The wait of 3.32 s is well beyond the 0.68 s of the coin's flight, so the wall does not
    // vanish while the coin is on its way.
    Timer::ScheduleSupreme(kGoneAfterSeconds, [self] {
        if (rs::GameObject* wall = self.get(); wall && wall->activeInHierarchy()) ExtensionMethodUltimate::FuckingDissapear(*wall);
    });
    if (AudioManager* audio = AudioManager::ins.get()) audio->MakeVibrate(rs::HapticKind::HeavyImpact);
    playSound(SoundType::WallBreak);
    if (ProjectileManager* effects = ProjectileManager::ins.get())
        if (ProjectileVariation* boom =
                effects->Pop(ProjectileType::Explosion, transform().position() + rs::Vec3(0, kExplosionHeight, 0)))
            boom->SetScale(rs::Vec3(kExplosionScale));

    rs::GameObject* money = moneyObject.get();
    // With no coin to fly, the reward is paid at once and the function ends here, so the tween
    // below cannot pay it again.
    if (!money) {
        if (DataManager::ins) DataManager::ins->AddMoney(kMoneyReward, false);
        return;
    }
    // The coin has been hidden since start and must be shown before it flies.
    money->setActive(true);
    const rs::Vec3 from = money->transform().position();
    rs::Ref<rs::GameObject> coin(money);
    engine()
        .system<rs::TweenManager>()
        .fromTo<float>(0.0f, 1.0f, kMoneyFlySeconds,
                       [coin, from](float t) {
                           Car* car = Car::cur.get();
                           if (coin && car) coin->transform().setPosition(glm::mix(from, car->transform().position(), t));
                       })
        .setEase(rs::Ease::InQuad)
        .setLink(*money)
        .onComplete([coin] {
            // Hidden, not destroyed: the coin is an object the wall refers to, not one created for
            // this flight.
            if (coin) coin->setActive(false);
            playSound(SoundType::CollectMoney);
            if (DataManager::ins) DataManager::ins->AddMoney(kMoneyReward, false);
        });
}
