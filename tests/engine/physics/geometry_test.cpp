/*
 * Checks the shape functions by themselves, without an engine: overlap as yes or no, penetration
 * as a normal with a depth, and ray hits on spheres, boxes, capsules and triangles. Overlap is a
 * table of named cases, each tried in both argument orders. Many cases sit just inside or just
 * outside the limit, so that a skipped separating axis or a wrong radius changes the answer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Geometry.h"

using namespace rs;
using namespace rs::geom;

namespace {

// The axes are the unit axes turned by one rotation, so they stay perpendicular and of length 1,
// and each half extent measures along the axis of the same index.
Box box(Vec3 center, Vec3 half, Vec3 eulerDegrees = Vec3(0.0f)) {
    const Quat q = quatFromEuler(eulerDegrees);
    Box b;
    b.center = center;
    b.halfExtents = half;
    b.axes[0] = q * axis::right;
    b.axes[1] = q * axis::up;
    b.axes[2] = q * axis::forward;
    return b;
}

struct OverlapCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits,
    // without spaces.
    std::string name;
    Shape a, b;
    // Touching counts as overlap: two spheres of radius 1 overlap at distance 2 but not at 2.01.
    bool overlap;
};

// Two cases worked out: the sphere at (1.6, 1.6) is nearest to the box edge at (1, 1), 0.6 x
// sqrt(2) = 0.85 away, which is more than its radius of 0.8. The capsule ends by the turned box
// reach x = 1.45 and x = 1.35, on either side of the corner at 1.414.
class Overlaps : public testing::TestWithParam<OverlapCase> {};

TEST_P(Overlaps, AgreeBothWaysRound) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(overlaps(c.a, c.b), c.overlap);
    EXPECT_EQ(overlaps(c.b, c.a), c.overlap);
}

// Near misses are the interesting cases: most of them overlap as bounding boxes.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Overlaps,
    testing::Values(
        OverlapCase{"SpheresApart", Sphere{{0, 0, 0}, 1}, Sphere{{2.01f, 0, 0}, 1}, false},
        OverlapCase{"SpheresTouching", Sphere{{0, 0, 0}, 1}, Sphere{{2, 0, 0}, 1}, true},
        OverlapCase{"SphereInsideSphere", Sphere{{0, 0, 0}, 3}, Sphere{{0.5f, 0, 0}, 0.5f}, true},
        OverlapCase{"SphereOffBoxCorner", Sphere{{1.6f, 1.6f, 0}, 0.8f}, box({0, 0, 0}, Vec3(1)), false},
        OverlapCase{"SphereOnBoxFace", Sphere{{1.7f, 0, 0}, 0.8f}, box({0, 0, 0}, Vec3(1)), true},
        OverlapCase{"SphereInsideBox", Sphere{{0.2f, 0, 0}, 0.1f}, box({0, 0, 0}, Vec3(1)), true},
        // Turned 45° the box reaches sqrt(2) along x, but not up to a sphere off its top corner edge.
        OverlapCase{"SphereByTurnedBoxCorner", Sphere{{1.3f, 0, 0}, 0.2f}, box({0, 0, 0}, Vec3(1), {0, 0, 45}), true},
        OverlapCase{"SphereBesideTurnedBoxFace", Sphere{{1.0f, 1.0f, 0}, 0.2f}, box({0, 0, 0}, Vec3(1), {0, 0, 45}),
                    false},
        OverlapCase{"BoxesApart", box({0, 0, 0}, Vec3(1)), box({2.1f, 0, 0}, Vec3(1)), false},
        OverlapCase{"BoxesOverlapping", box({0, 0, 0}, Vec3(1)), box({1.9f, 0.5f, 0}, Vec3(1)), true},
        // Bounding boxes overlap, but a face axis of the turned box separates them.
        OverlapCase{"TurnedBoxBesideCorner", box({0, 0, 0}, Vec3(1), {0, 0, 45}), box({1.8f, 1.8f, 0}, Vec3(1)), false},
        OverlapCase{"TurnedBoxTouchingFace", box({0, 0, 0}, Vec3(1), {0, 0, 45}), box({2.3f, 0, 0}, Vec3(1)), true},
        // Two boxes turned about different axes, edge over edge: 2√2 apart, only an edge-edge axis separates them.
        OverlapCase{"EdgesCrossingApart", box({0, 0, 0}, Vec3(1), {45, 0, 0}), box({0, 2.9f, 0}, Vec3(1), {0, 0, 45}),
                    false},
        OverlapCase{"EdgesCrossingTouching", box({0, 0, 0}, Vec3(1), {45, 0, 0}),
                    box({0, 2.8f, 0}, Vec3(1), {0, 0, 45}), true},
        OverlapCase{"LongBoxThroughThinBox", box({0, 0, 0}, {5, 0.1f, 0.1f}), box({0, 0, 0}, {0.1f, 5, 0.1f}), true},
        OverlapCase{"CapsuleSideOfSphere", Capsule{{0, -1, 0}, {0, 1, 0}, 0.5f}, Sphere{{0.9f, 0.8f, 0}, 0.5f}, true},
        OverlapCase{"CapsuleBeyondEnd", Capsule{{0, -1, 0}, {0, 1, 0}, 0.5f}, Sphere{{0.6f, 1.6f, 0}, 0.2f}, false},
        OverlapCase{"CapsulesParallel", Capsule{{0, -1, 0}, {0, 1, 0}, 0.5f}, Capsule{{0.9f, -1, 0}, {0.9f, 1, 0}, 0.5f},
                    true},
        OverlapCase{"CapsulesCrossedApart", Capsule{{-1, 0, 0}, {1, 0, 0}, 0.3f}, Capsule{{0, -1, 0.7f}, {0, 1, 0.7f}, 0.3f},
                    false},
        OverlapCase{"CapsuleThroughBox", Capsule{{-3, 0, 0}, {3, 0, 0}, 0.1f}, box({0, 0, 0}, Vec3(0.5f)), true},
        OverlapCase{"CapsuleAlongBoxFace", Capsule{{-3, 1.2f, 0}, {3, 1.2f, 0}, 0.25f}, box({0, 0, 0}, Vec3(1)), true},
        OverlapCase{"CapsuleOverBoxFace", Capsule{{-3, 1.3f, 0}, {3, 1.3f, 0}, 0.25f}, box({0, 0, 0}, Vec3(1)), false},
        OverlapCase{"CapsuleEndNearTurnedBox", Capsule{{1.6f, 0, 0}, {4, 0, 0}, 0.15f},
                    box({0, 0, 0}, Vec3(1), {0, 0, 45}), false},
        OverlapCase{"CapsuleEndTouchingTurnedBox", Capsule{{1.5f, 0, 0}, {4, 0, 0}, 0.15f},
                    box({0, 0, 0}, Vec3(1), {0, 0, 45}), true}),
    [](const testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

TEST(Penetration, PushesTheFirstShapeOutAlongTheShallowestAxis) {
    // A unit box sunk 0.25 into the top of a wide floor.
    const auto p = penetration(box({0.3f, 0.75f, 0}, Vec3(0.5f)), box({0, 0, 0}, {10, 0.5f, 10}));
    // The small box's underside is at 0.75 - 0.5 = 0.25 and the floor's top at 0.5, so a lift of
    // 0.25 parts them.
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p->depth, 0.25f, 1e-5f);
    // The normal says where the first argument has to move; with the floor first it points down.
    const auto flippedOrder = penetration(box({0, 0, 0}, {10, 0.5f, 10}), box({0.3f, 0.75f, 0}, Vec3(0.5f)));
    ASSERT_TRUE(flippedOrder);
    EXPECT_NEAR(flippedOrder->normal.y, -1.0f, 1e-5f);
}

TEST(Penetration, SphereCentreInsideBoxLeavesThroughNearestFace) {
    const auto p = penetration(Sphere{{0, 0, 0.8f}, 0.5f}, box({0, 0, 0}, Vec3(1)));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->normal.z, 1.0f, 1e-5f);
    // The centre has 0.2 to go to the face at z = 1, and then the whole radius must clear it: 0.2
    // + 0.5 = 0.7.
    EXPECT_NEAR(p->depth, 0.7f, 1e-5f);
}

TEST(Penetration, CapsuleLyingInFloorComesOutUpwards) {
    const auto p = penetration(Capsule{{-1, 0.3f, 0}, {1, 0.3f, 0}, 0.5f}, box({0, 0, 0}, {10, 0.5f, 10}));
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->normal.y, 1.0f, 1e-4f);
    // The capsule's axis itself is inside the floor, 0.2 below the top, so the radius is added to
    // that: 0.2 + 0.5 = 0.7.
    EXPECT_NEAR(p->depth, 0.7f, 1e-4f);
}

TEST(Raycast, HitsEachShapeOnItsSurface) {
    const Vec3 origin{-5, 0, 0}, right{1, 0, 0};
    auto s = raycast(Sphere{{0, 0, 0}, 1}, origin, right, 100);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->distance, 4.0f, 1e-5f);
    EXPECT_NEAR(s->normal.x, -1.0f, 1e-5f);

    // Turned 45° about z: the corner edge points at the ray.
    auto b = raycast(box({0, 0, 0}, Vec3(1), {0, 0, 45}), origin, right, 100);
    ASSERT_TRUE(b);
    // The edge hit lies at x = -1.414. Two faces meet there and either could supply the normal, so
    // it is left unchecked.
    EXPECT_NEAR(b->distance, 5.0f - std::sqrt(2.0f), 1e-4f);

    // From above, onto the side of a lying capsule, and onto its rounded end.
    auto side = raycast(Capsule{{-1, 0, 0}, {1, 0, 0}, 0.5f}, {0.5f, 5, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(side);
    EXPECT_NEAR(side->distance, 4.5f, 1e-5f);
    EXPECT_NEAR(side->normal.y, 1.0f, 1e-5f);
    auto end = raycast(Capsule{{-1, 0, 0}, {1, 0, 0}, 0.5f}, origin, right, 100);
    ASSERT_TRUE(end);
    // The rounded end reaches half a unit past the segment's end, to x = -1.5, so the ray travels
    // 5 - 1.5.
    EXPECT_NEAR(end->distance, 3.5f, 1e-5f);
}

TEST(Raycast, MissesFromInsideBehindAndBeyondReach) {
    EXPECT_FALSE(raycast(box({0, 0, 0}, Vec3(1)), {0, 0, 0}, {1, 0, 0}, 100)) << "from inside";
    EXPECT_FALSE(raycast(Sphere{{0, 0, 0}, 1}, {0.5f, 0, 0}, {1, 0, 0}, 100)) << "from inside";
    // The origin is above the segment's end at y = 1 but within 0.5 of it, so it is inside the
    // rounded cap. Starting inside gives no hit, not even on the way out.
    EXPECT_FALSE(raycast(Capsule{{0, -1, 0}, {0, 1, 0}, 0.5f}, {0, 1.2f, 0}, {1, 0, 0}, 100)) << "from inside";
    EXPECT_FALSE(raycast(box({0, 0, 0}, Vec3(1)), {5, 0, 0}, {1, 0, 0}, 100)) << "behind";
    EXPECT_FALSE(raycast(Sphere{{0, 0, 0}, 1}, {-5, 0, 0}, {1, 0, 0}, 3.9f)) << "too far";
    // The turned box reaches up to 1.414, just under the ray at 1.5.
    EXPECT_FALSE(raycast(box({0, 0, 0}, Vec3(1), {0, 0, 45}), {-5, 1.5f, 0}, {1, 0, 0}, 100)) << "over the corner";
}

TEST(Raycast, TriangleGivesBarycentricWeightsFromEitherSide) {
    const Vec3 p0{0, 0, 0}, p1{2, 0, 0}, p2{0, 2, 0};
    // The sign puts the origin 3 units to one side of the triangle and aims back at it, so the
    // winding must not matter.
    for (float side : {-1.0f, 1.0f}) {
        const auto hit = raycastTriangle({0.5f, 1.0f, 3 * side}, {0, 0, -side}, p0, p1, p2);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, 3.0f, 1e-5f);
        // u weighs p1 and v weighs p2: 0.25 x (2, 0) + 0.5 x (0, 2) = (0.5, 1), the point aimed
        // at.
        EXPECT_NEAR(hit->u, 0.25f, 1e-5f);
        EXPECT_NEAR(hit->v, 0.5f, 1e-5f);
    }
    // Both weights would be 0.75 here, and a sum above 1 lies outside the triangle.
    EXPECT_FALSE(raycastTriangle({1.5f, 1.5f, 3}, {0, 0, -1}, p0, p1, p2)) << "past the long edge";
}

}  // namespace
