/*
 * Answers overlap, ray and bounds queries on spheres, boxes and capsules. The public functions
 * dispatch on the shape variant to a routine for the shape or pair, and capsule overlaps reduce to
 * sphere cases by picking the nearest or deepest point on the capsule's segment. A penetration
 * normal points the way the first shape must move, by the depth, to leave the second; some swapped
 * pairs are computed in reverse and flipped. Touching shapes count as overlapping with depth zero.
 * Ray routines for shapes expect a unit direction and report no hit when the ray starts inside.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rs::geom {
namespace {

// Compared with lengths and with squared lengths; in the squared case it stands for about 0.001.
constexpr float kEpsilon = 1e-6f;

// Merges several lambdas into one callable, so std::visit picks a branch by shape type and a
// missing type fails to compile.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

std::optional<Penetration> flipped(std::optional<Penetration> p) {
    if (p) p->normal = -p->normal;
    return p;
}

Vec3 toLocal(const Box& b, const Vec3& world) {
    const Vec3 d = world - b.center;
    // Assumes the axes are perpendicular unit vectors, so dot products undo the rotation and the
    // result stays in world units.
    return {glm::dot(d, b.axes[0]), glm::dot(d, b.axes[1]), glm::dot(d, b.axes[2])};
}

// Negative inside the box: the distance to the nearest face.
float signedDistance(const Box& b, const Vec3& world) {
    const Vec3 q = glm::abs(toLocal(b, world)) - b.halfExtents;
    const float outside = glm::length(glm::max(q, Vec3(0.0f)));
    // With half extents of 1, a point at x = 3 gives 2 + 0, and the centre gives 0 - 1.
    const float inside = std::min(std::max({q.x, q.y, q.z}), 0.0f);
    return outside + inside;
}

std::optional<Penetration> sphereSphere(const Sphere& a, const Sphere& b) {
    const Vec3 d = a.center - b.center;
    const float reach = a.radius + b.radius;
    const float dist2 = glm::dot(d, d);
    if (dist2 > reach * reach) return std::nullopt;
    const float dist = std::sqrt(dist2);
    // Coincident centres have no direction, so up stands in and the depth is the full reach.
    return Penetration{dist > kEpsilon ? d / dist : axis::up, reach - dist};
}

std::optional<Penetration> sphereBox(const Sphere& s, const Box& b) {
    const Vec3 local = toLocal(b, s.center);
    const Vec3 clamped = glm::clamp(local, -b.halfExtents, b.halfExtents);
    // Clamping changes nothing when the centre is inside or on the surface, where there is no
    // outward offset to use as a normal.
    if (clamped == local) {
        // Centre inside: leave through the nearest face.
        int best = 0;
        float bestGap = std::numeric_limits<float>::max();
        for (int i = 0; i < 3; ++i) {
            const float gap = b.halfExtents[i] - std::abs(local[i]);
            if (gap < bestGap) {
                bestGap = gap;
                best = i;
            }
        }
        const float sign = local[best] >= 0.0f ? 1.0f : -1.0f;
        // Half extents of 1, a centre at x = 0.8 and radius 0.5 give a gap of 0.2 and a depth of
        // 0.7.
        return Penetration{b.axes[best] * sign, s.radius + bestGap};
    }
    const Vec3 closest = b.center + b.axes[0] * clamped.x + b.axes[1] * clamped.y + b.axes[2] * clamped.z;
    const Vec3 d = s.center - closest;
    const float dist2 = glm::dot(d, d);
    if (dist2 > s.radius * s.radius) return std::nullopt;
    const float dist = std::sqrt(dist2);
    return Penetration{dist > kEpsilon ? d / dist : axis::up, s.radius - dist};
}

// Separating axis test over the 15 candidate axes; the axis of least overlap is the way out.
std::optional<Penetration> boxBox(const Box& a, const Box& b) {
    const Vec3 between = a.center - b.center;
    Penetration best{axis::up, std::numeric_limits<float>::max()};
    auto test = [&](Vec3 axis, bool isEdgePair) {
        const float len = glm::length(axis);
        if (len < kEpsilon) return true;  // parallel edges: the face axes cover this case
        axis /= len;
        float ra = 0.0f, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.halfExtents[i] * std::abs(glm::dot(a.axes[i], axis));
            rb += b.halfExtents[i] * std::abs(glm::dot(b.axes[i], axis));
        }
        const float along = glm::dot(between, axis);
        const float overlap = ra + rb - std::abs(along);
        // One axis with a gap proves the boxes apart, so the whole test ends.
        if (overlap < 0.0f) return false;
        // Edge axes must be clearly better than a face axis to win: faces give steadier contacts.
        const float score = isEdgePair ? overlap * 1.05f + 1e-4f : overlap;
        if (score < best.depth) {
            // Stores the true overlap, not the biased score, since it is returned as the depth.
            best.depth = overlap;
            best.normal = along >= 0.0f ? axis : -axis;
        }
        return true;
    };
    // Faces go first so that edge scores are weighed against a face depth: at 1.0, an edge overlap
    // must be under about 0.952.
    for (int i = 0; i < 3; ++i)
        if (!test(a.axes[i], false) || !test(b.axes[i], false)) return std::nullopt;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!test(glm::cross(a.axes[i], b.axes[j]), true)) return std::nullopt;
    return best;
}

// Closest points of segments p1-q1 and p2-q2.
void closestPointsOfSegments(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1, Vec3& c2) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEpsilon && e <= kEpsilon) {
        // both points
    } else if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments have no unique answer, so s starts at 0 and the steps below
            // correct it.
            s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped, s must be solved again for that end. For (0,0,0)-(2,0,0) and
            // (3,1,0)-(5,1,0), t goes from -1.5 to 0 and s from 0 to 1.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

std::optional<Penetration> capsuleSphere(const Capsule& c, const Sphere& s) {
    return sphereSphere({closestPointOnSegment(c.a, c.b, s.center), c.radius}, s);
}

std::optional<Penetration> capsuleCapsule(const Capsule& a, const Capsule& b) {
    Vec3 pa, pb;
    closestPointsOfSegments(a.a, a.b, b.a, b.b, pa, pb);
    return sphereSphere({pa, a.radius}, {pb, b.radius});
}

// The capsule's deepest point against the box, found by golden-section search: the box's signed
// distance along a segment is convex, so the search finds the true minimum.
std::optional<Penetration> capsuleBox(const Capsule& c, const Box& b) {
    constexpr float kInvPhi = 0.6180339887f;
    auto at = [&](float t) { return c.a + (c.b - c.a) * t; };
    float lo = 0.0f, hi = 1.0f;
    // Golden-ratio spacing lets one inner point be reused after the interval shrinks, so each step
    // costs one new distance.
    float x1 = hi - kInvPhi * (hi - lo), x2 = lo + kInvPhi * (hi - lo);
    float f1 = signedDistance(b, at(x1)), f2 = signedDistance(b, at(x2));
    // Each pass keeps about 0.618 of the interval, so about 29 reach 1e-6; the cap of 40 bounds
    // the loop.
    for (int i = 0; i < 40 && hi - lo > 1e-6f; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kInvPhi * (hi - lo);
            f1 = signedDistance(b, at(x1));
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kInvPhi * (hi - lo);
            f2 = signedDistance(b, at(x2));
        }
    }
    // The ends are candidates too: the search brackets the interior only approximately.
    float bestT = 0.5f * (lo + hi);
    float bestD = signedDistance(b, at(bestT));
    for (float t : {0.0f, 1.0f})
        if (const float d = signedDistance(b, at(t)); d < bestD) {
            bestD = d;
            bestT = t;
        }
    return sphereBox({at(bestT), c.radius}, b);
}

std::optional<RayHit> raySphere(const Sphere& s, const Vec3& o, const Vec3& d, float maxDistance) {
    const Vec3 m = o - s.center;
    const float b = glm::dot(m, d);
    const float c = glm::dot(m, m) - s.radius * s.radius;
    if (c < 0.0f) return std::nullopt;  // starts inside
    if (b > 0.0f) return std::nullopt;  // points away
    // Solves t*t + 2bt + c = 0, where a unit d makes the leading factor 1. A ray aimed at the
    // centre of a radius 1 sphere from 3 away gives b = -3, c = 8 and t = 2.
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    const float t = std::max(-b - std::sqrt(disc), 0.0f);
    if (t > maxDistance) return std::nullopt;
    return RayHit{t, glm::normalize(o + d * t - s.center)};
}

std::optional<RayHit> rayBox(const Box& box, const Vec3& o, const Vec3& d, float maxDistance) {
    const Vec3 lo = toLocal(box, o);
    const Vec3 ld{glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
    float tEnter = -std::numeric_limits<float>::max();
    float tExit = std::numeric_limits<float>::max();
    Vec3 normal{0.0f};
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        // A ray parallel to this pair of faces either misses entirely or is not limited by them.
        if (std::abs(ld[i]) < kEpsilon) {
            if (std::abs(lo[i]) > h) return std::nullopt;
            continue;
        }
        float t1 = (-h - lo[i]) / ld[i];
        float t2 = (h - lo[i]) / ld[i];
        float sign = -1.0f;  // entering through the -h face
        // Ordering the two makes t1 the entry, through the +h face when the ray runs against the
        // axis.
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        // The latest entry among the axes is the true one and sets the normal; leaving a slab
        // before that is a miss.
        if (t1 > tEnter) {
            tEnter = t1;
            normal = box.axes[i] * sign;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return std::nullopt;
    }
    if (tEnter < 0.0f || tEnter > maxDistance) return std::nullopt;  // inside, behind or too far
    return RayHit{tEnter, normal};
}

std::optional<RayHit> rayCapsule(const Capsule& c, const Vec3& o, const Vec3& d, float maxDistance) {
    // Must come first: a start inside the cylinder but outside both end spheres would otherwise
    // report a sphere's surface as a hit.
    if (glm::length(o - closestPointOnSegment(c.a, c.b, o)) < c.radius) return std::nullopt;
    std::optional<RayHit> best;
    auto offer = [&](std::optional<RayHit> h) {
        if (h && (!best || h->distance < best->distance)) best = h;
    };
    // The capsule is the union of its cylinder and its two end spheres; the ray enters the
    // union where it first enters any of them.
    offer(raySphere({c.a, c.radius}, o, d, maxDistance));
    offer(raySphere({c.b, c.radius}, o, d, maxDistance));
    const Vec3 ab = c.b - c.a;
    const float abLen2 = glm::dot(ab, ab);
    if (abLen2 > kEpsilon) {
        const Vec3 ao = o - c.a;
        // Dropping the part along the segment turns the cylinder into a circle in the plane across
        // it. qa is below 1 for slanted rays, so it stays in the formula.
        const Vec3 dPerp = d - ab * (glm::dot(d, ab) / abLen2);
        const Vec3 oPerp = ao - ab * (glm::dot(ao, ab) / abLen2);
        const float qa = glm::dot(dPerp, dPerp);
        const float qb = glm::dot(dPerp, oPerp);
        const float qc = glm::dot(oPerp, oPerp) - c.radius * c.radius;
        const float disc = qb * qb - qa * qc;
        if (qa > kEpsilon && disc >= 0.0f) {
            const float t = (-qb - std::sqrt(disc)) / qa;
            // s is the fraction along the segment; outside 0 to 1 the point lies on the endless
            // cylinder beyond the capsule's straight part.
            const float s = (glm::dot(ao, ab) + t * glm::dot(d, ab)) / abLen2;
            if (t >= 0.0f && t <= maxDistance && s >= 0.0f && s <= 1.0f) {
                const Vec3 p = o + d * t;
                offer(RayHit{t, glm::normalize(p - (c.a + ab * s))});
            }
        }
    }
    return best;
}

}  // namespace

Vec3 closestPointOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= kEpsilon) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

Aabb bounds(const Shape& shape) {
    return std::visit(Overloaded{
                          [](const Sphere& s) { return Aabb{s.center - Vec3(s.radius), s.center + Vec3(s.radius)}; },
                          [](const Box& b) {
                              Vec3 extent{0.0f};
                              // Each axis adds its reach per world direction: half extents of 0.5
                              // turned 45 degrees about Y give about 0.707 in X and Z.
                              for (int i = 0; i < 3; ++i) extent += glm::abs(b.axes[i]) * b.halfExtents[i];
                              return Aabb{b.center - extent, b.center + extent};
                          },
                          [](const Capsule& c) {
                              return Aabb{glm::min(c.a, c.b) - Vec3(c.radius), glm::max(c.a, c.b) + Vec3(c.radius)};
                          },
                      },
                      shape);
}

std::optional<Penetration> penetration(const Shape& first, const Shape& second) {
    // Each ordered pair needs its own branch, so a new shape must be added against the others in
    // both orders.
    return std::visit(Overloaded{
                          [](const Sphere& a, const Sphere& b) { return sphereSphere(a, b); },
                          [](const Sphere& a, const Box& b) { return sphereBox(a, b); },
                          [](const Sphere& a, const Capsule& b) { return flipped(capsuleSphere(b, a)); },
                          [](const Box& a, const Sphere& b) { return flipped(sphereBox(b, a)); },
                          [](const Box& a, const Box& b) { return boxBox(a, b); },
                          [](const Box& a, const Capsule& b) { return flipped(capsuleBox(b, a)); },
                          [](const Capsule& a, const Sphere& b) { return capsuleSphere(a, b); },
                          [](const Capsule& a, const Box& b) { return capsuleBox(a, b); },
                          [](const Capsule& a, const Capsule& b) { return capsuleCapsule(a, b); },
                      },
                      first, second);
}

std::optional<RayHit> raycast(const Shape& shape, const Vec3& origin, const Vec3& direction, float maxDistance) {
    return std::visit(Overloaded{
                          [&](const Sphere& s) { return raySphere(s, origin, direction, maxDistance); },
                          [&](const Box& b) { return rayBox(b, origin, direction, maxDistance); },
                          [&](const Capsule& c) { return rayCapsule(c, origin, direction, maxDistance); },
                      },
                      shape);
}

std::optional<TriangleHit> raycastTriangle(const Vec3& origin, const Vec3& direction, const Vec3& p0, const Vec3& p1,
                                           const Vec3& p2) {
    const Vec3 e1 = p1 - p0, e2 = p2 - p0;
    const Vec3 p = glm::cross(direction, e2);
    // The sign of det depends on which side the ray meets; dividing by it accepts both.
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-12f) return std::nullopt;  // ray parallel to the plane
    const float inv = 1.0f / det;
    const Vec3 s = origin - p0;
    const float u = glm::dot(s, p) * inv;
    // u and v weigh p1 and p2, leaving 1 - u - v for p0.
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    const float t = glm::dot(e2, q) * inv;
    if (t < 0.0f) return std::nullopt;
    // For (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.5, -2) along +Z, this gives t = 2, u =
    // 0.25, v = 0.5.
    return TriangleHit{t, u, v};
}

}  // namespace rs::geom
