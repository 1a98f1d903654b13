/*
 * Lets only objects with the car's tag raise the event, and latches after the first one.
 */
#include "game/core/TriggerUltimate.h"

#include "engine/core/GameObject.h"
#include "game/core/Variables.h"

void TriggerUltimate::onTriggerEnter(rs::Component& other) {
    if (!other.gameObject().compareTag(Variables::TAG_CAR)) return;
    if (isTriggered && !isMultiTrigger) return;
    isTriggered = true;
    onTrigger.raise();
}
