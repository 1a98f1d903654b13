/*
 * Changes the car's money by a formula when the car drives through, then makes the gate disappear.
 * A single gate fires from its own trigger; one side of a pair has its collider off and waits for
 * a direct call to Triiger. The gate works once, guarded by isTriiger. The bot's estimate uses the
 * same GateRules calculation as the real effect, so the two must change together.
 */
#include "game/track/CarFormulaGate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/track/GateRules.h"
#include "game/track/Shield.h"
#include <algorithm>

void CarFormulaGate::describe(rs::FieldList<CarFormulaGate>& f) {
    f.field("formula", &CarFormulaGate::formula)
        .field("value", &CarFormulaGate::value)
        .field("isDualGate", &CarFormulaGate::isDualGate)
        .field("col", &CarFormulaGate::col)
        .field("triggerCenter", &CarFormulaGate::triggerCenter)
        .field("triggerSize", &CarFormulaGate::triggerSize)
        .field("greenGateObject", &CarFormulaGate::greenGateObject)
        .field("redGateObject", &CarFormulaGate::redGateObject)
        .field("valueText", &CarFormulaGate::valueText);
}

void CarFormulaGate::awake() {
    // A collider set in content wins; otherwise the gate builds one from triggerCenter and
    // triggerSize.
    if (!col) col = &GateRules::AddTrigger(gameObject(), triggerCenter, triggerSize);
}

void CarFormulaGate::start() {
    const bool good = GateRules::IsGoodFormula(formula);
    if (greenGateObject) greenGateObject->setActive(good);
    if (redGateObject) redGateObject->setActive(!good);
    if (BlockText* text = valueText.get()) text->SetText(GateRules::FormulaText(formula, value));
    if (rs::Collider* c = col.get()) c->setEnabled(!isDualGate);
}

void CarFormulaGate::onTriggerEnter(rs::Component& other) {
    if (!other.gameObject().compareTag("Car") || isDualGate || isTriiger) return;
    Triiger();
}

void CarFormulaGate::Triiger() {
    // Set before the checks below, so a bad gate met under the shield is used up too, although it
    // leaves the money alone and stays standing.
    isTriiger = true;
    const bool good = GateRules::IsGoodFormula(formula);
    if (Shield::IsShield && !good) return;
    if (!gameObject().activeInHierarchy()) return;
    const int v = DataManager::ins ? DataManager::ins->gameData.curCarValue : 0;
    const int n = GateRules::CarValueAfter(v, value, formula);
    GateRules::PopEffect(!good, transform().position());
    // Takes the change, not the new total: going from 100 to 150 passes 50, and from 100 to 60
    // passes -40.
    CanvasGamePlay::AddCarValue(n - v);
    ExtensionMethodUltimate::FuckingDissapear(gameObject());
}

// --- To the bot ------------------------------------------------------------------------------

// By the money it would add or take, as a share of the car's value now.
float CarFormulaGate::botWorth() const {
    const bool good = GateRules::IsGoodFormula(formula);
    if (!good && Shield::IsShield) return 0.0f;
    const int v = DataManager::ins ? DataManager::ins->gameData.curCarValue : 0;
    const int gain = GateRules::CarValueAfter(v, value, formula) - v;
    // The floor of 20 avoids dividing by zero and keeps a poor car from inflating the share: a
    // gain of 10 at value 10 counts as 0.5, not 1.
    const float share = static_cast<float>(gain) / static_cast<float>(std::max(v, 20));
    // The base of 2 keeps every gain above every loss. At value 100, a gain of 50 is worth 2.5 and
    // a loss of 40 is worth -2.4.
    if (gain > 0) return 2.0f + share;
    if (gain < 0) return -2.0f + share;
    // No change in money, so the gate's colour alone decides, with a weak preference.
    return good ? 0.5f : -0.5f;
}

std::optional<BotOffer> CarFormulaGate::botOffer() const {
    if (isDualGate || isTriiger) return std::nullopt;
    return BotOffer::Across(botWorth(), triggerSize.x * 0.5f);
}
