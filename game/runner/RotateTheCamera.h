#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

// Spins its node by `speed` × `axis` degrees every frame (per frame, so the spin follows the
// frame rate, not the clock).
class RotateTheCamera : public rs::Component {
public:
    static void describe(rs::FieldList<RotateTheCamera>& f) {
        f.field("axis", &RotateTheCamera::axis).field("speed", &RotateTheCamera::speed);
    }

    rs::Vec3 axis{0, 1, 0};
    float speed = 1.0f;

    void update() override { transform().rotate(axis * speed); }
};
