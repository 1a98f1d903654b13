#pragma once
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "game/core/AnimString.h"
#include "game/core/TriggerUltimate.h"

// A brick wall across the road. A car with a gun part shoots it down as it nears (every gun part
// fires every muzzle); a car with a breaking part smashes through; any other car pays `damage`
// (nothing under the shield) and breaks through too. A broken wall always pays 10 money, flown
// to the car. The two zones are TriggerUltimate relays placed with the wall: `gunZone` before it,
// `wallZone` at it; the wall gives each a trigger box when it has none.
class Wallllllllllllllll : public rs::Component {
public:
    static constexpr int WALL_BREAK = StringToHash("Wall");
    static constexpr int WALL_NORM = StringToHash("Norm");
    static constexpr float kShotSeconds = 0.28f;
    static constexpr float kBulletBackSeconds = 0.3012f;
    static constexpr float kTargetSpread = 0.92f;
    static constexpr float kGoneAfterSeconds = 3.32f;
    static constexpr float kExplosionHeight = 1.34f;
    static constexpr float kExplosionScale = 1.42f;
    static constexpr float kMoneyFlySeconds = 0.68f;
    static constexpr int kMoneyReward = 10;

    rs::Ref<rs::Animator> anim;
    rs::Ref<rs::GameObject> bulletTarget;
    bool isWallDown = false;
    int damage = 200;
    rs::Ref<rs::GameObject> moneyTrans;
    rs::Ref<rs::GameObject> moneyObject;
    rs::Ref<TriggerUltimate> gunZone;
    rs::Ref<TriggerUltimate> wallZone;
    rs::Vec3 gunZoneSize{6, 2.4f, 0.6f};
    rs::Vec3 wallZoneSize{6, 2.4f, 0.6f};

    static void describe(rs::FieldList<Wallllllllllllllll>& f);

    void awake() override;
    void start() override;

    void OnTriggerGun();
    void OnTriggerWall();
    void WallDown();
    void GangShooter(rs::GameObject& root);
    rs::Vec3 GetTarget();
};
