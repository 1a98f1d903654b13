#pragma once
#include "engine/physics/Collider.h"

namespace rs {

// A capsule along one local axis (0 = X, 1 = Y, 2 = Z): `height` is its full length, end caps
// included; the radius scales with the larger of the two other axes.
class CapsuleCollider : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;

    geom::Shape worldShape() const override;
};

}  // namespace rs
