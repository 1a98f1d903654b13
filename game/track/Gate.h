#pragma once
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/car/CarTypes.h"
#include "game/car/VehiclePart.h"
#include "game/track/BlockText.h"
#include "game/track/BotOffer.h"

// A part gate: it shows a part, and the car that drives through it gets the part and a change of
// its money value. The part is placed in the level, or made at start for the car (drawn at random,
// or of a given type). The gate's trigger collider sits on its own node.
class Gate : public rs::Component, public BotTarget {
public:
    static constexpr const char* DOLLAR = "$";
    static constexpr float kTimePerRound = 4.62f;

    rs::Ref<VehiclePart> vehiclePart;
    bool isMove = true;
    bool isHideGate = false;
    bool isTrigger = false;
    bool isRedGate = false;
    float leftDist = 0;
    float rightDist = 0;
    float timePerRound = kTimePerRound;
    rs::Ref<rs::GameObject> modelHolderTrans;
    rs::Ref<BlockText> carValueText;
    int carValue = 0;
    bool isDualGate = false;
    rs::Ref<rs::Collider> col;
    // The trigger the gate makes for itself when content gives it none.
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{2.2f, 2.4f, 0.4f};
    bool isAutoSetPart = false;
    bool isInstantiatePart = false;
    VehiclePartType vehiclePartType = VehiclePartType::Part_1;
    rs::Ref<rs::GameObject> gateModel;
    rs::Tween swayTween;

    static void describe(rs::FieldList<Gate>& f);

    void awake() override;
    void start() override;
    void onTriggerEnter(rs::Component& other) override;
    void Triiger();

    // To the bot: what driving through is worth now (a pair of gates asks each side).
    float botWorth() const;
    std::optional<BotOffer> botOffer() const override;

private:
    // A holder of the catalogue for the type, under `modelHolderTrans`; its part becomes the gate's.
    void createPart(VehiclePartType type);
};
