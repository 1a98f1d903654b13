#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

// Keeps an interface rect over a point in the world (the car-value label over the car), scaled
// as that point's node is.
class WorldLabel : public rs::Component {
public:
    rs::Ref<rs::GameObject> anchor;
    float topMargin = 0.0f;  // canvas units kept free under the safe area's top (the top bar)

    static void describe(rs::FieldList<WorldLabel>& f) {
        f.field("anchor", &WorldLabel::anchor).field("topMargin", &WorldLabel::topMargin);
    }

    void lateUpdate() override;
};
