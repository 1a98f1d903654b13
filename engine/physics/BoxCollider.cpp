/*
 * Builds the world box from the object's frame; absolute size and scale keep the half extents
 * non-negative under mirroring.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace rs {

geom::Shape BoxCollider::worldShape() const {
    const Frame f = worldFrame();
    geom::Box box;
    box.center = transform().transformPoint(center);
    for (int i = 0; i < 3; ++i) box.axes[i] = f.axes[i];
    box.halfExtents = glm::abs(size) * f.scale * 0.5f;
    return box;
}

}  // namespace rs
