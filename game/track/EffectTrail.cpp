/*
 * Adds a trail renderer in awake, copies the content values to it once, and clears it on each
 * enable. The fields are not read again after awake, so later changes must go through trail().
 */
#include "game/track/EffectTrail.h"

void EffectTrail::describe(rs::FieldList<EffectTrail>& f) {
    f.field("time", &EffectTrail::time)
        .field("startWidth", &EffectTrail::startWidth)
        .field("endWidth", &EffectTrail::endWidth)
        .field("startColor", &EffectTrail::startColor)
        .field("endColor", &EffectTrail::endColor)
        .field("minVertexDistance", &EffectTrail::minVertexDistance);
}

void EffectTrail::awake() {
    rs::TrailRenderer& t = gameObject().addComponent<rs::TrailRenderer>();
    t.time = time;
    t.startWidth = startWidth;
    t.endWidth = endWidth;
    t.startColor = startColor;
    t.endColor = endColor;
    t.minVertexDistance = minVertexDistance;
    trail_ = &t;
}

void EffectTrail::onEnable() {
    // The Ref is empty until awake has added the renderer.
    if (rs::TrailRenderer* t = trail_.get()) t->clear();
}
