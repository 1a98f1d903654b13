#pragma once
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Geometry.h"

namespace rs {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};  // faces back along the ray
    float distance = 0.0f;
    Collider* collider = nullptr;
    Vec2 textureCoord{0.0f};  // interpolated on mesh colliders; zero on the others
};

// A solid or trigger volume in its object's world pose (scale included). It takes part in the
// physics world while it is enabled on an active object; tag and layer come from its object.
class Collider : public Component {
public:
    bool isTrigger = false;

    // The volume in world space. Mesh colliders give their bounding box here.
    virtual geom::Shape worldShape() const = 0;
    // `direction` is a unit vector. A ray starting inside a solid shape does not hit it.
    virtual std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const;

    // The nearest enabled rigid body on this object or a parent: the colliders move with it.
    Rigidbody* attachedRigidbody() const;
    geom::Aabb bounds() const { return geom::bounds(worldShape()); }
    // A collider with no volume (a mesh collider without triangles) touches nothing.
    virtual bool empty() const { return false; }

    void onEnable() override;
    void onDisable() override;

protected:
    // The object's world frame: unit axes and the scale along each.
    struct Frame {
        Vec3 axes[3];
        Vec3 scale;
    };
    Frame worldFrame() const;

private:
    friend class PhysicsWorld;
    uint64_t worldId_ = 0;  // non-zero while registered; a re-registration gets a new one
};

}  // namespace rs
