/*
 * Checks Euler and quaternion conversion, half-to-even rounding, the seeded random source and the
 * pose arithmetic of parented transforms. Vector results are compared per component with a
 * tolerance, since they pass through trigonometry and quaternion products. The transform tests
 * build small object trees in an engine of their own, so no object carries over between them.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

using namespace rs;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Euler, YawTurnsForwardTowardsRight) {
    expectNear(quatFromEuler({0, 90, 0}) * axis::forward, axis::right);
    expectNear(quatFromEuler({90, 0, 0}) * axis::forward, -axis::up);  // pitch down
    expectNear(quatFromEuler({0, 0, 90}) * axis::right, axis::up);     // roll
}

TEST(Euler, RollThenPitchThenYaw) {
    const Quat q = quatFromEuler({30, 40, 50});
    // The rightmost factor acts on the vector first: roll about z, then pitch about x, then yaw
    // about y.
    const Quat manual = quatFromEuler({0, 40, 0}) * quatFromEuler({30, 0, 0}) * quatFromEuler({0, 0, 50});
    expectNear(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
}

TEST(Euler, RoundTrip) {
    // Angles stay within 0 to 360 and pitch keeps clear of 90 degrees, where yaw and roll merge,
    // so each triple can come back as itself.
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 5, 180}, {45, 135, 300}};
    for (const Vec3& c : cases) expectNear(eulerFromQuat(quatFromEuler(c)), c, 1e-2f);
}

TEST(Rounding, HalvesToEven) {
    const std::pair<double, double> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.4999, 1}, {7.51, 8}, {-0.6, -1}};
    for (auto [in, out] : cases) EXPECT_EQ(roundHalfEven(in), out) << in;
}

TEST(RandomSource, RangesAndDeterminism) {
    Random a(42), b(42);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = a.range(3, 7);
        EXPECT_EQ(v, b.range(3, 7));
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
        sawMin |= v == 3;
        // The upper bound of the integer range is exclusive, so 6 is the largest value to expect.
        sawMax |= v == 6;
        const float f = a.range(-1.0f, 1.0f);
        // Keeps b in step with a; without this draw the integers of the next round would differ.
        b.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMax);
    EXPECT_EQ(a.range(5, 5), 5);
}

TEST(Transforms, WorldPoseThroughParents) {
    Engine e;
    GameObject& parent = e.createGameObject("p");
    GameObject& child = e.createGameObject("c", &parent.transform());
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    // The child's offset of 1 along z is doubled by the scale and turned onto +x by the yaw: 10 +
    // 2 = 12.
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), axis::right);
    child.transform().setPosition({10, 0, 4});
    // The world offset (0, 0, 4) is undone in reverse: the yaw maps local -x to world +z, and
    // halving for the scale leaves -2.
    expectNear(child.transform().localPosition(), {-2, 0, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});
}

TEST(Transforms, ReparentKeepingOrNotTheWorldPose) {
    Engine e;
    GameObject& a = e.createGameObject("a");
    GameObject& b = e.createGameObject("b");
    GameObject& c = e.createGameObject("c");
    a.transform().setPosition({5, 0, 0});
    b.transform().setPosition({0, 3, 0});
    b.transform().setEulerAngles({0, 180, 0});
    c.transform().setPosition({1, 1, 1});
    c.transform().setParent(&a.transform(), true);
    expectNear(c.transform().position(), {1, 1, 1});
    c.transform().setParent(&b.transform(), true);
    expectNear(c.transform().position(), {1, 1, 1});
    expectNear(c.transform().eulerAngles(), {0, 0, 0}, 1e-2f);
    c.transform().setParent(&a.transform(), false);
    expectNear(c.transform().position(), a.transform().transformPoint(c.transform().localPosition()));
    EXPECT_EQ(a.transform().find("c"), &c.transform());
    EXPECT_EQ(c.transform().path(), "a/c");
}

TEST(Transforms, ParentingPropagatesActiveState) {
    Engine e;
    GameObject& off = e.createGameObject("off");
    off.setActive(false);
    GameObject& c = e.createGameObject("c");
    c.transform().setParent(&off.transform());
    EXPECT_FALSE(c.activeInHierarchy());
    // Only the parent was switched off, so c becomes active again once detached.
    c.transform().setParent(nullptr);
    EXPECT_TRUE(c.activeInHierarchy());
}

TEST(Transforms, LookAtFacesTheTarget) {
    Engine e;
    GameObject& o = e.createGameObject("o");
    o.transform().setPosition({1, 0, 1});
    o.transform().lookAt({1, 0, -5});
    expectNear(o.transform().forward(), {0, 0, -1});
    EXPECT_NEAR(o.transform().eulerAngles().y, 180.0f, 1e-2f);
}

}  // namespace
