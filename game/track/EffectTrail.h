#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/render/TrailRenderer.h"

// A ribbon behind a moving object as content describes it. Showing the object again starts a
// fresh ribbon, so a reused effect never draws a streak from where it was last.
class EffectTrail : public rs::Component {
public:
    float time = 0.25f;
    float startWidth = 0.2f;
    float endWidth = 0.0f;
    rs::Vec4 startColor{1.0f};
    rs::Vec4 endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;

    static void describe(rs::FieldList<EffectTrail>& f);

    void awake() override;
    void onEnable() override;
    rs::TrailRenderer* trail() const { return trail_.get(); }

private:
    rs::Ref<rs::TrailRenderer> trail_;
};
