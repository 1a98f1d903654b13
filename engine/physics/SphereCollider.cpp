/*
 * Turns the local centre and radius into a world-space sphere.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace rs {

geom::Shape SphereCollider::worldShape() const {
    const Frame f = worldFrame();
    // Radius 0.5 under scale (1, 3, 2) gives 1.5.
    return geom::Sphere{transform().transformPoint(center), std::abs(radius) * std::max({f.scale.x, f.scale.y, f.scale.z})};
}

}  // namespace rs
