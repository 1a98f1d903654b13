#pragma once
#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

namespace rs {

// Triangles in the object's local space, for ray casts that need the exact surface and its
// texture coordinates. Overlap tests and contacts use its bounding box.
class MeshCollider : public Collider {
public:
    // Three vertex indices per triangle; texture coordinates, if given, one per vertex.
    // A malformed mesh is refused with an error in the log and leaves the collider empty.
    bool setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles, std::vector<Vec2> textureCoords = {});

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    const std::vector<Vec2>& textureCoords() const { return textureCoords_; }

    geom::Shape worldShape() const override;
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const override;
    bool empty() const override { return triangles_.empty(); }

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> triangles_;
    std::vector<Vec2> textureCoords_;
    Vec3 localMin_{0.0f};
    Vec3 localMax_{0.0f};
};

}  // namespace rs
