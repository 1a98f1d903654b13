/*
 * Links a collider to the physics world and supplies its world-space frame. Ray queries build the
 * shape afresh from the current transform, then wrap the geometric hit with this collider;
 * enabling and disabling add it to that world and remove it.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rs {

std::optional<RaycastHit> Collider::raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const {
    const auto hit = geom::raycast(worldShape(), origin, direction, maxDistance);
    if (!hit) return std::nullopt;
    RaycastHit out;
    // The direction's unit length makes this product a true distance.
    out.point = origin + direction * hit->distance;
    out.normal = hit->normal;
    out.distance = hit->distance;
    out.collider = const_cast<Collider*>(this);
    return out;
}

Rigidbody* Collider::attachedRigidbody() const { return engine().system<PhysicsWorld>().bodyOf(*this); }

void Collider::onEnable() { engine().system<PhysicsWorld>().add(*this); }
void Collider::onDisable() { engine().system<PhysicsWorld>().remove(*this); }

Collider::Frame Collider::worldFrame() const {
    const Mat4& m = transform().localToWorldMatrix();
    Frame f;
    bool flat = false;
    for (int i = 0; i < 3; ++i) {
        const Vec3 column(m[i]);
        // A length is never negative, so a mirrored axis shows in its direction, not its scale.
        f.scale[i] = glm::length(column);
        // Near-zero columns cannot be divided by their length.
        const bool axisFlat = f.scale[i] <= 1e-9f;
        flat = flat || axisFlat;
        f.axes[i] = axisFlat ? column : column / f.scale[i];
    }
    if (flat) {
        // A flattened axis keeps the rotation's direction so the shape stays well formed.
        const Quat rotation = transform().rotation();
        const Vec3 unit[3] = {axis::right, axis::up, axis::forward};
        for (int i = 0; i < 3; ++i)
            if (f.scale[i] <= 1e-9f) f.axes[i] = rotation * unit[i];
    }
    return f;
}

}  // namespace rs
