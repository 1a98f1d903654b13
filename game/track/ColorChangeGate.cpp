/*
 * Repaints the car in the gate's colour when it drives through, then makes the gate disappear. A
 * single gate fires from its trigger, while one side of a pair has its collider off and is fired
 * by a direct call to Triiger. Each gate works once, and isWrongColor decides how the shield and
 * the bot treat it.
 */
#include "game/track/ColorChangeGate.h"

#include "engine/core/GameObject.h"
#include "game/car/Car.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/track/GateRules.h"
#include "game/track/Shield.h"

void ColorChangeGate::describe(rs::FieldList<ColorChangeGate>& f) {
    f.field("color", &ColorChangeGate::color)
        .field("rend", &ColorChangeGate::rend)
        .field("col", &ColorChangeGate::col)
        .field("triggerCenter", &ColorChangeGate::triggerCenter)
        .field("triggerSize", &ColorChangeGate::triggerSize)
        .field("isDualGate", &ColorChangeGate::isDualGate)
        .field("isWrongColor", &ColorChangeGate::isWrongColor);
}

void ColorChangeGate::awake() {
    if (!col) col = &GateRules::AddTrigger(gameObject(), triggerCenter, triggerSize);
}

void ColorChangeGate::start() {
    if (rs::ShapeRenderer* panel = rend.get()) {
        // The panel keeps its own alpha: it may be a see-through pane.
        panel->color = rs::Vec4(rs::Vec3(color), panel->color.a);
        panel->refresh();
    }
    // In a pair the collider stays off, and onTriggerEnter ignores such a gate as well, so the
    // car's touch alone cannot fire it.
    if (rs::Collider* c = col.get()) c->setEnabled(!isDualGate);
}

void ColorChangeGate::onTriggerEnter(rs::Component& other) {
    if (!other.gameObject().compareTag("Car") || isDualGate || istriiger) return;
    Triiger();
}

void ColorChangeGate::Triiger() {
    // Set ahead of the shield test, so a wrong colour blocked by the shield is spent: it stays
    // visible but will not fire from the trigger again.
    istriiger = true;
    if ((Shield::IsShield && isWrongColor) || !gameObject().activeInHierarchy()) return;
    if (Car* car = Car::cur.get()) car->ChangeColor(color, true);
    ExtensionMethodUltimate::FuckingDissapear(gameObject());
    GateRules::PlayGood();
}

// --- To the bot ------------------------------------------------------------------------------

float ColorChangeGate::botWorth() const {
    // The shield makes a wrong colour harmless, so it drops from -1 to 0 and the bot neither seeks
    // nor avoids it.
    if (isWrongColor) return Shield::IsShield ? 0.0f : -1.0f;
    return 1.0f;
}

std::optional<BotOffer> ColorChangeGate::botOffer() const {
    if (isDualGate || istriiger) return std::nullopt;
    return BotOffer::Across(botWorth(), triggerSize.x * 0.5f);
}
