#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace rs {

std::optional<RaycastHit> Collider::raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const {
    const auto hit = geom::raycast(worldShape(), origin, direction, maxDistance);
    if (!hit) return std::nullopt;
    RaycastHit out;
    out.point = origin + direction * hit->distance;
    out.normal = hit->normal;
    out.distance = hit->distance;
    out.collider = const_cast<Collider*>(this);
    return out;
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (Rigidbody* body : t->gameObject().getComponents<Rigidbody>())
            if (body->isActiveAndEnabled()) return body;
    return nullptr;
}

void Collider::onEnable() { engine().system<PhysicsWorld>().add(*this); }
void Collider::onDisable() { engine().system<PhysicsWorld>().remove(*this); }

Collider::Frame Collider::worldFrame() const {
    const Mat4& m = transform().localToWorldMatrix();
    const Quat rotation = transform().rotation();
    const Vec3 fallback[3] = {rotation * axis::right, rotation * axis::up, rotation * axis::forward};
    Frame f;
    for (int i = 0; i < 3; ++i) {
        const Vec3 column(m[i]);
        f.scale[i] = glm::length(column);
        // A flattened axis keeps the rotation's direction so the shape stays well formed.
        f.axes[i] = f.scale[i] > 1e-9f ? column / f.scale[i] : fallback[i];
    }
    return f;
}

}  // namespace rs
