#pragma once
#include <optional>
#include <variant>

#include "engine/core/Math.h"

// World-space shapes and the tests between them that colliders and ray casts are built on.
namespace rs::geom {

struct Sphere {
    Vec3 center{0.0f};
    float radius = 0.5f;
};

// An oriented box: unit axes, half extents along them.
struct Box {
    Vec3 center{0.0f};
    Vec3 axes[3] = {axis::right, axis::up, axis::forward};
    Vec3 halfExtents{0.5f};
};

// Every point within `radius` of the segment a-b.
struct Capsule {
    Vec3 a{0.0f};
    Vec3 b{0.0f};
    float radius = 0.5f;
};

using Shape = std::variant<Sphere, Box, Capsule>;

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    bool overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
};

// How far `first` sinks into `second`: moving `first` by normal * depth separates them.
struct Penetration {
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float depth = 0.0f;
};

struct RayHit {
    float distance = 0.0f;
    Vec3 normal{0.0f};
};

Aabb bounds(const Shape& s);

// Touching counts as overlapping (depth 0).
std::optional<Penetration> penetration(const Shape& first, const Shape& second);
inline bool overlaps(const Shape& a, const Shape& b) { return penetration(a, b).has_value(); }

// Rays start outside the shape to hit it: a ray from inside a solid reports nothing.
// `direction` is a unit vector; hits beyond maxDistance are dropped.
std::optional<RayHit> raycast(const Shape& s, const Vec3& origin, const Vec3& direction, float maxDistance);

struct TriangleHit {
    float distance = 0.0f;
    float u = 0.0f;  // barycentric weights of the second and third vertex
    float v = 0.0f;
};
// Both faces count. `direction` need not be unit length: distance is in multiples of it.
std::optional<TriangleHit> raycastTriangle(const Vec3& origin, const Vec3& direction, const Vec3& p0, const Vec3& p1,
                                           const Vec3& p2);

Vec3 closestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p);

}  // namespace rs::geom
