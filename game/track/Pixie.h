#pragma once
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"

class MapInstance;

// The pixie booster: a flying companion beside the car that shoots the level's pixie targets, in
// their list order, as each comes within reach, and turns every one into money that flies to
// the car.
class Pixie : public rs::Component {
public:
    static constexpr float kShotSeconds = 0.42f;
    static constexpr float kShotRise = 1.12f;
    static constexpr float kMoneySeconds = 0.68f;
    static constexpr int kMoneyPerTarget = 10;

    inline static bool IsPixieActive = false;
    inline static rs::Ref<Pixie> cur;

    std::string moneyTemplate;
    rs::Vec3 offset{-1.4f, 1.6f, 0.6f};
    float attackDistance = 5.892f;
    bool isTrigger = false;
    rs::Ref<rs::GameObject> anim;  // the arm that swings the wand
    rs::Ref<rs::GameObject> stickHeadTrans;

    static void describe(rs::FieldList<Pixie>& f);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Released by the main menu: shows the pixie and gives it the level's targets.
    void TriigerPixie();
    // Targets still to shoot.
    size_t TargetsLeft() const;

private:
    void Attack();
    void ShotArrived(const rs::Vec3& at, rs::GameObject* target);
    void FlyMoney(const rs::Vec3& from);

    rs::Ref<MapInstance> map_;  // shares its target lists
};
