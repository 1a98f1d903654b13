/*
 * Applies one arithmetic step to the car's body or tires when the car drives through. A missing
 * trigger is made in awake, start dresses the gate to match its formula, and the car's entry leads
 * to Triiger, which a dual gate calls directly on the side it picked. Once isTriiger is set, the
 * gate neither fires from its own trigger nor makes the bot an offer.
 */
#include "game/track/FormulaGate.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/car/Car.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/track/GateRules.h"
#include "game/track/Shield.h"

void FormulaGate::describe(rs::FieldList<FormulaGate>& f) {
    f.field("formula", &FormulaGate::formula)
        .field("value", &FormulaGate::value)
        .field("isCarBody", &FormulaGate::isCarBody)
        .field("isDualGate", &FormulaGate::isDualGate)
        .field("col", &FormulaGate::col)
        .field("triggerCenter", &FormulaGate::triggerCenter)
        .field("triggerSize", &FormulaGate::triggerSize)
        .field("greenGateObject", &FormulaGate::greenGateObject)
        .field("redGateObject", &FormulaGate::redGateObject)
        .field("bodyIconObject", &FormulaGate::bodyIconObject)
        .field("wheelIconObject", &FormulaGate::wheelIconObject)
        .field("valueText", &FormulaGate::valueText)
        .field("isMove", &FormulaGate::isMove)
        .field("leftDist", &FormulaGate::leftDist)
        .field("rightDist", &FormulaGate::rightDist)
        .field("timePerRound", &FormulaGate::timePerRound);
}

void FormulaGate::awake() {
    if (!col) col = &GateRules::AddTrigger(gameObject(), triggerCenter, triggerSize);
}

void FormulaGate::start() {
    const bool good = GateRules::IsGoodFormula(formula);
    if (greenGateObject) greenGateObject->setActive(good);
    if (redGateObject) redGateObject->setActive(!good);
    if (bodyIconObject) bodyIconObject->setActive(isCarBody);
    if (wheelIconObject) wheelIconObject->setActive(!isCarBody);
    if (BlockText* text = valueText.get()) text->SetText(GateRules::FormulaText(formula, value));
    // In a pair the dual gate's wide trigger does the detecting, so a side's own collider is
    // switched off.
    if (rs::Collider* c = col.get()) c->setEnabled(!isDualGate);
    // isMove is true by default, so a gate with both distances at zero is kept still by this sum.
    if (isMove && leftDist + rightDist > 0)
        swayTween = GateRules::Sway(transform(), leftDist, rightDist, timePerRound, rs::TweenSpace::World);
}

void FormulaGate::onTriggerEnter(rs::Component& other) {
    if (!other.gameObject().compareTag("Car") || isDualGate || isTriiger) return;
    Triiger();
}

void FormulaGate::Triiger() {
    // Set ahead of the shield test, so a red gate met under the shield cannot fire later, when the
    // shield is down.
    isTriiger = true;
    const bool good = GateRules::IsGoodFormula(formula);
    // A red gate under the shield stays standing, spent.
    if (Shield::IsShield && !good) return;
    if (!gameObject().activeInHierarchy()) return;
    if (Car* car = Car::cur.get()) {
        if (isCarBody)
            car->FormulaProCar(value, formula);
        else
            car->FormulaProTire(value, formula);
    }
    // PopEffect asks whether the gate is bad, hence the negation.
    GateRules::PopEffect(!good, transform().position());
    ExtensionMethodUltimate::FuckingDissapear(gameObject());
}

// --- To the bot ------------------------------------------------------------------------------

// A growing gate by how much it grows; a shrinking one is to be avoided unless the shield is up.
float FormulaGate::botWorth() const {
    if (!GateRules::IsGoodFormula(formula)) return Shield::IsShield ? 0.0f : -2.0f;
    // A "x2" gate scores 2 + 1 = 3, a "+40" gate 2 + 0.4 = 2.4.
    return 2.0f + (formula == Formula::Multiple ? value - 1.0f : value / 100.0f);
}

std::optional<BotOffer> FormulaGate::botOffer() const {
    if (isDualGate || isTriiger) return std::nullopt;
    // Half the trigger's width: the default 2.2 gives 1.1.
    return BotOffer::Across(botWorth(), triggerSize.x * 0.5f);
}
