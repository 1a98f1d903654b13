#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "game/car/Formula.h"
#include "game/track/BlockText.h"
#include "game/track/BotOffer.h"

// Changes the car's money value by a formula. It stands still.
class CarFormulaGate : public rs::Component, public BotTarget {
public:
    Formula formula = Formula::Addictive;
    float value = 0;
    bool isDualGate = false;
    rs::Ref<rs::Collider> col;
    // The trigger the gate makes for itself when content gives it none.
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{2.2f, 2.4f, 0.4f};
    bool isTriiger = false;
    rs::Ref<rs::GameObject> greenGateObject;
    rs::Ref<rs::GameObject> redGateObject;
    rs::Ref<BlockText> valueText;

    static void describe(rs::FieldList<CarFormulaGate>& f);

    void awake() override;
    void start() override;
    void onTriggerEnter(rs::Component& other) override;
    void Triiger();

    // To the bot: what driving through is worth now (a pair of gates asks each side).
    float botWorth() const;
    std::optional<BotOffer> botOffer() const override;
};
