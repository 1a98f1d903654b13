#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "game/track/BotOffer.h"
#include "game/track/CarFormulaGate.h"
#include "game/track/ColorChangeGate.h"
#include "game/track/FormulaGate.h"
#include "game/track/Gate.h"
#include "game/track/GateRules.h"
#include "game/track/JumpPad.h"

// Two gates of one kind side by side across the road; the car takes the one on its side. The
// trigger collider is the dual gate's own, across both; the sides' own triggers stay off.
template <class Side, bool FiresInTheAir>
class DualGateOf : public rs::Component, public BotTarget {
public:
    rs::Ref<Side> leftGAte;
    rs::Ref<Side> rightGate;
    bool isTriiger = false;
    // Across both gates.
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{6.0f, 2.4f, 0.4f};

    template <class D>
    static void describeSides(rs::FieldList<D>& f) {
        f.field("leftGAte", &D::leftGAte)
            .field("rightGate", &D::rightGate)
            .field("triggerCenter", &D::triggerCenter)
            .field("triggerSize", &D::triggerSize);
    }

    void awake() override { GateRules::AddTrigger(gameObject(), triggerCenter, triggerSize); }

    void onTriggerEnter(rs::Component& other) override {
        if (!other.gameObject().compareTag("Car") || isTriiger || (!FiresInTheAir && JumpPad::IsJump)) return;
        isTriiger = true;
        Side* side = PickSide(other.transform().position());
        if (side) side->Triiger();
    }

    // Left of the middle takes the left gate; the middle itself and right of it the right gate.
    Side* PickSide(const rs::Vec3& carPosition) const {
        const float d = glm::dot(transform().right(), carPosition - transform().position());
        return d < 0 ? leftGAte.get() : rightGate.get();
    }

    // To the bot: each side's worth, split at the middle as PickSide splits.
    std::optional<BotOffer> botOffer() const override {
        if (isTriiger) return std::nullopt;
        return BotOffer::Sides(leftGAte ? leftGAte->botWorth() : 0.0f, rightGate ? rightGate->botWorth() : 0.0f);
    }
};

class DualGate : public DualGateOf<Gate, false> {
public:
    static void describe(rs::FieldList<DualGate>& f) { describeSides(f); }
};

class DualFormulaGate : public DualGateOf<FormulaGate, false> {
public:
    static void describe(rs::FieldList<DualFormulaGate>& f) { describeSides(f); }
};

class DualCarFormulaGate : public DualGateOf<CarFormulaGate, false> {
public:
    static void describe(rs::FieldList<DualCarFormulaGate>& f) { describeSides(f); }
};

// A colour gate is taken in the air as well.
class ColorChangeDualGate : public DualGateOf<ColorChangeGate, true> {
public:
    static void describe(rs::FieldList<ColorChangeDualGate>& f) { describeSides(f); }
};
