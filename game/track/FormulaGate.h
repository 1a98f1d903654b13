#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/car/Formula.h"
#include "game/track/BlockText.h"
#include "game/track/BotOffer.h"

// Grows or shrinks the car's body or its tires by a formula. Green for adding and multiplying,
// red for subtracting and dividing; a raised shield makes a red one harmless.
class FormulaGate : public rs::Component, public BotTarget {
public:
    static constexpr float kTimePerRound = 4.62f;

    Formula formula = Formula::Addictive;
    float value = 0;
    bool isCarBody = false;
    bool isDualGate = false;
    rs::Ref<rs::Collider> col;
    // The trigger the gate makes for itself when content gives it none.
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{2.2f, 2.4f, 0.4f};
    bool isTriiger = false;
    rs::Ref<rs::GameObject> greenGateObject;
    rs::Ref<rs::GameObject> redGateObject;
    rs::Ref<rs::GameObject> bodyIconObject;
    rs::Ref<rs::GameObject> wheelIconObject;
    rs::Ref<BlockText> valueText;
    bool isMove = true;
    float leftDist = 0;
    float rightDist = 0;
    float timePerRound = kTimePerRound;
    rs::Tween swayTween;

    static void describe(rs::FieldList<FormulaGate>& f);

    void awake() override;
    void start() override;
    void onTriggerEnter(rs::Component& other) override;
    void Triiger();

    // To the bot: what driving through is worth now (a pair of gates asks each side).
    float botWorth() const;
    std::optional<BotOffer> botOffer() const override;
};
