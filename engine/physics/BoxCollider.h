#pragma once
#include "engine/physics/Collider.h"

namespace rs {

// A box of `size` around `center`, both in the object's local space.
class BoxCollider : public Collider {
public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};

    geom::Shape worldShape() const override;
};

}  // namespace rs
