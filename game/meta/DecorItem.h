#pragma once
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/tween/Tween.h"
#include "game/core/SharedTypes.h"

class BlockText;

// One furniture item of the house: a floor circle that takes money while the character stands in
// it, and the model that pops up once the price is paid. What was paid is kept in the save record.
class DecorItem : public rs::Component {
public:
    static constexpr const char* ARC = "_Arc2";
    static constexpr const char* DOLLAR = "$";
    static constexpr float kPopupSeconds = 0.52f;
    static constexpr float kTagShrinkSeconds = 0.32f;

    DecorType decorType = DecorType::Bed;
    int curMoney = 0;
    int requireMoney = 100;
    bool isUnlock = false;
    rs::Ref<rs::ShapeRenderer> circleRend;
    std::shared_ptr<rs::Material> circleMAt;  // the circle's own material
    rs::Ref<rs::GameObject> circleObject;
    rs::Ref<rs::GameObject> decorTagTrans;    // price tag and circle holder
    rs::Ref<rs::GameObject> decorModelTrans;  // the furniture
    bool isUnlockOnStart = false;
    rs::Ref<BlockText> moneyText;
    rs::Ref<rs::GameObject> childDecorInChainObject;  // optional, shown with the item
    rs::Ref<rs::GameObject> popEffect;                // a burst of sparkles as the item pops up
    static constexpr float kPopEffectSeconds = 1.4f;

    static void describe(rs::FieldList<DecorItem>& f);

    void Initialize();
    void CheckCircle();
    void SetCircleFill();
    void MoneyRush(int value);
    // One frame of standing in the circle: pays a share of the price, or asks for the rewarded
    // button when the purse is empty. True when money moved.
    bool OnTriggerMoney();
    void InstaUnlock();
    void OnUnlockWithAds();

    int RemainingMoney() const { return requireMoney - curMoney; }
    // Where the tag stands, on the floor.
    rs::Vec3 TagPosition() const;

private:
    rs::Tween pop_, shrink_;
};

// The circle's trigger: after a second of standing in it the item takes money every frame.
class DecorTrigger : public rs::Component {
public:
    static constexpr double kStealDelay = 1.0;
    inline static const double delayVibrate = 0.08;
    inline static double timePoint = 0.0;

    rs::Ref<DecorItem> decorItem;
    float radius = 1.1f;
    bool isHumanStay = false;
    double timeToSteal = 0.0;

    static void describe(rs::FieldList<DecorTrigger>& f) {
        f.field("decorItem", &DecorTrigger::decorItem).field("radius", &DecorTrigger::radius);
    }

    void awake() override;
    void onDisable() override { isHumanStay = false; }
    void update() override;
    void onTriggerEnter(rs::Component& other) override;
    void onTriggerExit(rs::Component& other) override;
};
