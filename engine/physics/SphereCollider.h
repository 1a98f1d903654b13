#pragma once
#include "engine/physics/Collider.h"

namespace rs {

// A sphere around `center` (local space); a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    Vec3 center{0.0f};
    float radius = 0.5f;

    geom::Shape worldShape() const override;
};

}  // namespace rs
