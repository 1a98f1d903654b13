/*
 * Runs a collectable bottle from its delayed idle motion to its pickup. At the start the distance
 * to the car sets a timer, and StartIdle then begins the spin and the bob. Contact with the car
 * can come before or after that, since the pickup does not depend on the idle motion; it hides the
 * bottle and reports its type to the current map.
 */
#include "game/track/SprayBottle.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/runner/MapInstance.h"
#include "game/track/PickupRules.h"

void SprayBottle::describe(rs::FieldList<SprayBottle>& f) {
    f.field("sprayBottleType", &SprayBottle::sprayBottleType)
        .field("triggerCenter", &SprayBottle::triggerCenter)
        .field("triggerSize", &SprayBottle::triggerSize);
}

void SprayBottle::awake() { PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize); }

void SprayBottle::start() {
    const Car* car = Car::cur.get();
    // Distance becomes delay: a bottle 100 units away waits 100 * 0.0182 = 1.82 s. Without a car
    // the distance is 0 and there is no wait.
    const float distance = car ? glm::distance(transform().position(), car->transform().position()) : 0.0f;
    rs::Ref<SprayBottle> self(this);
    engine().scheduler().after(gameObject(), distance * dis2sec, [self] {
        if (self) self->StartIdle();
    });
}

void SprayBottle::StartIdle() {
    rotateTween = PickupRules::Spin(transform());
    // The resting height is read when the bob begins. The bottle then moves between y and y -
    // 0.36, 0.86 s each way, so a full bob takes 1.72 s.
    const float y = transform().localPosition().y;
    moveTween = engine()
                    .system<rs::TweenManager>()
                    .moveAxis(transform(), 1, y - kBobDepth, kBobSeconds, rs::TweenSpace::Local)
                    .setEase(rs::Ease::InOutSine)
                    .setLoops(-1, rs::LoopType::Yoyo)
                    .setLink(gameObject());
}

void SprayBottle::onTriggerEnter(rs::Component& other) {
    if (isTriiger || !PickupRules::IsCar(other)) return;
    Triiger();
}

void SprayBottle::Triiger() {
    // Set before anything else, so that another contact while the bottle disappears does not count
    // it twice.
    isTriiger = true;
    ExtensionMethodUltimate::FuckingDissapear(gameObject());
    if (MapInstance* map = MapInstance::Cur.get()) map->AddBottle(static_cast<int>(sprayBottleType));
}

// To the bot: a colour for the garage, taken when it is on the way.
std::optional<BotOffer> SprayBottle::botOffer() const {
    if (isTriiger) return std::nullopt;
    return BotOffer::Across(0.5f, triggerSize.x * 0.5f);
}
