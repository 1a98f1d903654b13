/*
 * Holds a triangle mesh that is checked once, on assignment, and then read without further checks.
 * Ray casts go through the triangles themselves, while the world shape is an oriented box built
 * from the local bounds that setMesh computes.
 */
#include "engine/physics/MeshCollider.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace rs {

bool MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<uint32_t> triangles,
                           std::vector<Vec2> textureCoords) {
    // Clearing before the checks is what leaves the collider empty on refusal. The parameters are
    // the function's own copies, so passing in this collider's current vertices() still works.
    vertices_.clear();
    triangles_.clear();
    textureCoords_.clear();
    localMin_ = localMax_ = Vec3(0.0f);
    const std::string where = "mesh collider on '" + gameObject().name() + "': ";
    if (triangles.size() % 3 != 0) {
        log::error(where + "the triangle list's length is not a multiple of 3");
        return false;
    }
    // raycast indexes vertices_ with these values unchecked, so each one must be in range here.
    for (uint32_t index : triangles)
        if (index >= vertices.size()) {
            log::error(where + "triangle index " + std::to_string(index) + " is past the " +
                       std::to_string(vertices.size()) + " vertices");
            return false;
        }
    if (!textureCoords.empty() && textureCoords.size() != vertices.size()) {
        log::error(where + "needs one texture coordinate per vertex");
        return false;
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    textureCoords_ = std::move(textureCoords);
    if (!vertices_.empty()) {
        // Start from a real vertex, not zero: x values 2 to 5 must give the range 2..5, not 0..5.
        localMin_ = localMax_ = vertices_.front();
        for (const Vec3& v : vertices_) {
            localMin_ = glm::min(localMin_, v);
            localMax_ = glm::max(localMax_, v);
        }
    }
    return true;
}

geom::Shape MeshCollider::worldShape() const {
    const Frame f = worldFrame();
    geom::Box box;
    box.center = transform().transformPoint((localMin_ + localMax_) * 0.5f);
    for (int i = 0; i < 3; ++i) box.axes[i] = f.axes[i];
    // A local range of 2..6 under scale 3 gives (6 - 2) * 3 * 0.5 = 6.
    box.halfExtents = (localMax_ - localMin_) * f.scale * 0.5f;
    return box;
}

std::optional<RaycastHit> MeshCollider::raycast(const Vec3& origin, const Vec3& direction, float maxDistance) const {
    if (triangles_.empty()) return std::nullopt;
    // Work in local space: an affine map keeps the ray parameter, so distances stay in world units.
    const Mat4& toWorld = transform().localToWorldMatrix();
    const Mat4 toLocal = glm::inverse(toWorld);
    const Vec3 o(toLocal * Vec4(origin, 1.0f));
    // With w = 0 the translation drops out. The result must not be normalised: under scale 2, a
    // wall 10 units away lies 5 local units away, and the direction of length 0.5 still yields
    // distance 10.
    const Vec3 d(toLocal * Vec4(direction, 0.0f));

    std::optional<geom::TriangleHit> best;
    size_t bestTriangle = 0;
    for (size_t i = 0; i < triangles_.size(); i += 3) {
        const auto hit = geom::raycastTriangle(o, d, vertices_[triangles_[i]], vertices_[triangles_[i + 1]],
                                               vertices_[triangles_[i + 2]]);
        // The strict comparison keeps the earlier triangle when two are equally near, as on a
        // shared edge.
        if (hit && hit->distance <= maxDistance && (!best || hit->distance < best->distance)) {
            best = hit;
            bestTriangle = i;
        }
    }
    if (!best) return std::nullopt;

    const uint32_t i0 = triangles_[bestTriangle], i1 = triangles_[bestTriangle + 1], i2 = triangles_[bestTriangle + 2];
    const Vec3 localNormal = glm::cross(vertices_[i1] - vertices_[i0], vertices_[i2] - vertices_[i0]);
    // Normals go to world space by the inverse transpose, so non-uniform scale keeps them perpendicular.
    Vec3 normal = glm::normalize(glm::transpose(glm::mat3(toLocal)) * localNormal);
    // The cross product's sign follows the winding, and both faces can be hit, so turn the normal
    // to face the ray's origin.
    if (glm::dot(normal, direction) > 0.0f) normal = -normal;

    RaycastHit out;
    out.distance = best->distance;
    out.point = origin + direction * best->distance;
    out.normal = normal;
    out.collider = const_cast<MeshCollider*>(this);
    if (!textureCoords_.empty()) {
        // The three weights sum to 1: u = 0.25 and v = 0.25 leave 0.5 for the first vertex.
        const float w0 = 1.0f - best->u - best->v;
        out.textureCoord = textureCoords_[i0] * w0 + textureCoords_[i1] * best->u + textureCoords_[i2] * best->v;
    }
    return out;
}

}  // namespace rs
