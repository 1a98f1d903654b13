/*
 * Declares a trigger volume component that turns a car's entry into an event for subscribers.
 */
#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

// Raises `onTrigger` when the car enters; once, unless `isMultiTrigger`.
class TriggerUltimate : public rs::Component {
public:
    static void describe(rs::FieldList<TriggerUltimate>& f) {
        f.field("isMultiTrigger", &TriggerUltimate::isMultiTrigger);
    }

    bool isMultiTrigger = false;
    // Set by the first car contact; it blocks later ones unless isMultiTrigger is on.
    bool isTriggered = false;
    rs::Event<> onTrigger;

    void onTriggerEnter(rs::Component& other) override;
};
