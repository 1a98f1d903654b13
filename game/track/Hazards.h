#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"

// The simple obstacles on the road: the bomb and the mud pile (fire once, spin and bob while they
// wait), the hammer (hits on every entry) and the rotating arm that carries obstacles around.
// Each reacts to a collider tagged "Car" entering the trigger box it makes for itself from
// `triggerCenter` and `triggerSize`.
class HazardTrigger : public rs::Component {
public:
    rs::Vec3 triggerCenter{0, 0.5f, 0};
    rs::Vec3 triggerSize{1, 1, 1};
    rs::Ref<rs::Collider> col;

    static void describe(rs::FieldList<HazardTrigger>& f) {
        f.field("triggerCenter", &HazardTrigger::triggerCenter).field("triggerSize", &HazardTrigger::triggerSize);
    }
    void awake() override;

protected:
    static bool IsCar(const rs::Component& other);
};

// The bomb's and the mud pile's idle motion: an endless spin about the world up axis and a bob.
namespace HazardMotion {
constexpr float kSpinSeconds = 2.42f;
constexpr float kBobDepth = 0.36f;
constexpr float kBobSeconds = 0.86f;
void Start(rs::Transform& transform, rs::Tween& moveTween, rs::Tween& rotateTween);
}  // namespace HazardMotion

class Bomb : public HazardTrigger {
public:
    bool isTriiger = false;
    rs::Tween moveTween;
    rs::Tween rotateTween;
    int damage = 500;

    static void describe(rs::FieldList<Bomb>& f) { f.inherit<HazardTrigger>().field("damage", &Bomb::damage); }
    void start() override;
    void onDestroy() override;
    void onTriggerEnter(rs::Component& other) override;
};

class Shit : public HazardTrigger {
public:
    bool isTriiger = false;
    rs::Tween moveTween;
    rs::Tween rotateTween;

    static void describe(rs::FieldList<Shit>& f) { f.inherit<HazardTrigger>(); }
    void start() override;
    void onDestroy() override;
    void onTriggerEnter(rs::Component& other) override;
};

class FuckingHammer : public HazardTrigger {
public:
    int moneyDamage = 100;

    static void describe(rs::FieldList<FuckingHammer>& f) {
        f.inherit<HazardTrigger>().field("moneyDamage", &FuckingHammer::moneyDamage);
    }
    void onTriggerEnter(rs::Component& other) override;
};

// Turns about the world up axis, one turn every `timePerRound`; what rides on `part` and
// `subPart` keeps facing world forward as it circles.
class RollingBall : public rs::Component {
public:
    rs::Ref<rs::GameObject> part;
    rs::Ref<rs::GameObject> subPart;
    float timePerRound = 5.62f;
    rs::Tween spinTween;

    static void describe(rs::FieldList<RollingBall>& f) {
        f.field("part", &RollingBall::part).field("subPart", &RollingBall::subPart).field("timePerRound", &RollingBall::timePerRound);
    }
    void start() override;

private:
    void KeepHeading();
};
