/*
 * Turns the local capsule into a world segment and radius.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace rs {

geom::Shape CapsuleCollider::worldShape() const {
    const Frame f = worldFrame();
    const int along = std::clamp(axis, 0, 2);
    const float r = std::abs(radius) * std::max(f.scale[(along + 1) % 3], f.scale[(along + 2) % 3]);
    // Height includes both caps: 2 with radius 0.5 leaves a half segment of 0.5, and too short a
    // height gives a sphere.
    const float halfSegment = std::max(std::abs(height) * f.scale[along] * 0.5f - r, 0.0f);
    const Vec3 c = transform().transformPoint(center);
    return geom::Capsule{c - f.axes[along] * halfSegment, c + f.axes[along] * halfSegment, r};
}

}  // namespace rs
