/*
 * Keeps a companion at a fixed offset from the car and works through the level's target lists from
 * the front. TriigerPixie must run first: until it stores the map, update moves the pixie but
 * finds nothing to shoot. From then on each update looks only at the first target, and a hit runs
 * as a chain of tween callbacks: Attack sends the projectile, ShotArrived hides the target, and
 * FlyMoney flies a coin and pays. The lists belong to the map, so what is removed here is gone for
 * whoever else reads them.
 */
#include "game/track/Pixie.h"

#include "engine/content/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "game/track/PickupRules.h"
#include "game/track/ProjectileManager.h"

void Pixie::describe(rs::FieldList<Pixie>& f) {
    f.field("moneyTemplate", &Pixie::moneyTemplate, rs::templateName)
        .field("offset", &Pixie::offset)
        .field("attackDistance", &Pixie::attackDistance)
        .field("anim", &Pixie::anim)
        .field("stickHeadTrans", &Pixie::stickHeadTrans);
}

void Pixie::awake() { cur = rs::Ref<Pixie>(this); }

void Pixie::start() {
    // The flag is static, so it is shared by every pixie and a value set before this call counts.
    // The object stays visible only when the flag is already true.
    if (!IsPixieActive) gameObject().setActive(false);
}

void Pixie::onDestroy() {
    // Another pixie may have taken over `cur` in its own awake; then this one must leave the
    // reference alone.
    if (cur.get() == this) cur.reset();
}

void Pixie::TriigerPixie() {
    gameObject().setActive(true);
    IsPixieActive = true;
    map_ = MapInstance::Cur;
}

size_t Pixie::TargetsLeft() const {
    const MapInstance* map = map_.get();
    // Zero also stands for a pixie not yet triggered or a map that no longer exists, not just for
    // a cleared level.
    return map ? map->pixieTargetTransList.size() : 0;
}

void Pixie::update() {
    const Car* car = Car::cur.get();
    // The offset is added in world axes, so the pixie does not swing round when the car turns.
    if (car) transform().setPosition(car->transform().position() + offset);
    if (PlayerCon::ins && PlayerCon::ins->IsEndRunning) {
        gameObject().setActive(false);
        return;
    }
    MapInstance* map = map_.get();
    if (!map || map->pixieTargetTransList.empty()) return;
    const rs::GameObject* first = map->pixieTargetTransList.front().get();
    // A target that is gone is no longer in the way of the next one.
    if (!first) {
        // Both lists lose their front together, because Attack pairs the first transform with the
        // first object. The next target is looked at in the following update.
        map->pixieTargetTransList.erase(map->pixieTargetTransList.begin());
        if (!map->pixieTargetObjectList.empty()) map->pixieTargetObjectList.erase(map->pixieTargetObjectList.begin());
        return;
    }
    if (glm::distance(first->transform().position(), transform().position()) < attackDistance) Attack();
}

// Needs a live map and a live first target, which update has just checked; nothing is tested again
// here. The target leaves the lists before the shot flies, so the next update cannot fire at it a
// second time.
void Pixie::Attack() {
    MapInstance& map = *map_.get();
    // The point is copied now, so the shot keeps its course even if the target moves or is
    // destroyed in flight.
    const rs::Vec3 aim = map.pixieTargetTransList.front()->transform().position() + rs::Vec3(0, kShotRise, 0);
    map.pixieTargetTransList.erase(map.pixieTargetTransList.begin());
    rs::Ref<rs::GameObject> target;
    if (!map.pixieTargetObjectList.empty()) {
        target = map.pixieTargetObjectList.front();
        map.pixieTargetObjectList.erase(map.pixieTargetObjectList.begin());
    }

    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    if (anim)
        tweens.punch(anim->transform(), rs::TransformProperty::Rotation, rs::Vec3(0, 0, -70), 0.36, 4.0f, 0.3f);
    const rs::Vec3 from = stickHeadTrans ? stickHeadTrans->transform().position() : transform().position();
    rs::Ref<ProjectileVariation> shot(PickupRules::Pop(ProjectileType::PixieAttack, from));
    rs::Ref<Pixie> self(this);
    tweens
        .fromTo<float>(0.0f, 1.0f, kShotSeconds,
                       [shot, from, aim](float t) {
                           if (shot) shot->transform().setPosition(glm::mix(from, aim, t));
                       })
        .setEase(rs::Ease::OutSine)
        .onComplete([self, shot, aim, target] {
            // The projectile goes back to the pool even when the pixie is gone, but the explosion
            // and the money need a living pixie.
            if (shot && ProjectileManager::ins) ProjectileManager::ins->Push(*shot.get());
            if (self) self->ShotArrived(aim, target.get());
        });
}

void Pixie::ShotArrived(const rs::Vec3& at, rs::GameObject* target) {
    PickupRules::Pop(ProjectileType::PixieExplode, at);
    if (target) target->setActive(false);
    PickupRules::Play(SoundType::WallBreak);
    PickupRules::Vibrate(rs::HapticKind::HeavyImpact);
    FlyMoney(at);
}

// The coin is only decoration: with no template, or one that fails to load, the tween still runs
// its 0.68 s and the money is still paid at its end.
void Pixie::FlyMoney(const rs::Vec3& from) {
    GameContent* content = engine().findSystem<GameContent>();
    rs::Ref<rs::GameObject> coin;
    if (content && !moneyTemplate.empty()) {
        try {
            coin = &content->instantiate(moneyTemplate);
            coin->transform().setPosition(from);
        } catch (const rs::ContentError& e) {
            for (const rs::ContentIssue& issue : e.issues()) rs::log::error(issue.text());
        }
    }
    rs::Engine& e = engine();
    e.system<rs::TweenManager>()
        .fromTo<float>(0.0f, 1.0f, kMoneySeconds,
                       [coin, from](float t) {
                           const Car* car = Car::cur.get();
                           // The end point is the car's present position, read anew at each step,
                           // so the coin lands on a moving car. InQuad makes it start slowly:
                           // halfway through the time, t is 0.25 and the coin has covered a
                           // quarter of the way.
                           if (coin && car) coin->transform().setPosition(glm::mix(from, car->transform().position(), t));
                       })
        .setEase(rs::Ease::InQuad)
        .onComplete([coin, &e] {
            if (coin) e.destroy(*coin.get());
            PickupRules::Play(SoundType::CollectMoney);
            if (DataManager::ins) DataManager::ins->AddMoney(kMoneyPerTarget, false);
        });
}
