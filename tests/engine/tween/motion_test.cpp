/*
 * Checks path, punch, shake, jump, rotation and move tweens on a Transform by advancing time by
 * hand and comparing the pose with worked-out values. The fixture owns the Engine, whose
 * TweenManager writes to the shared object when step() is called. TweenPath is also sampled on its
 * own, without a manager. Motion starts from the pose the object already has, so tests set that
 * pose first and step afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenPath.h"

using namespace rs;

namespace {

// Members are initialised in declaration order, so `engine` has to stay first: the references
// below are taken from it.
struct MotionFixture : ::testing::Test {
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    GameObject& mover = engine.createGameObject("mover");
    Transform& t = mover.transform();

    // Updates the manager directly, with the same time for both of its clocks, instead of going
    // through Engine::tick.
    void step(double seconds, int times = 1) {
        for (int i = 0; i < times; ++i) tweens.update(seconds, seconds);
    }
};

// Measures to the nearest sample, not to the lines between samples, so even a point on the curve
// can read as about half a sample spacing away. An empty list gives 1e9.
float distanceToPolyline(const std::vector<Vec3>& samples, const Vec3& p) {
    float best = 1e9f;
    for (const Vec3& s : samples) best = std::min(best, glm::distance(s, p));
    return best;
}

TEST(TweenPath, CubicBezierPassesThroughItsAnchorsAtConstantSpeed) {
    // Each waypoint followed by the handle out of the previous anchor and the handle into it.
    const Vec3 start{0, 0, 0};
    // Seven points make two groups of three. The seventh is dropped, so the path ends at (20, 0,
    // 0) and has three anchors, counting the start.
    const std::vector<Vec3> waypoints{
        {10, 0, 0}, {0, 5, 0}, {10, 5, 0},   // anchor 1 after an arch upwards
        {20, 0, 0}, {10, -5, 0}, {20, -5, 0},  // anchor 2 after an arch downwards
        {99, 99, 99},                          // an incomplete group is no segment
    };
    const TweenPath path(start, waypoints, PathType::CubicBezier, 20);
    std::vector<Vec3> samples;
    // An arch is no longer than its handle polygon, 5 + 10 + 5 = 20, so 1000 even steps over both
    // arches are at most about 0.04 apart. That keeps the sampling error under the 0.05 allowed at
    // the middle anchor.
    for (int i = 0; i <= 1000; ++i) samples.push_back(path.pointAt(i / 1000.0f));
    EXPECT_EQ(path.pointAt(0.0f), start);
    EXPECT_EQ(path.pointAt(1.0f), Vec3(20, 0, 0));
    EXPECT_LT(distanceToPolyline(samples, {10, 0, 0}), 0.05f);
    EXPECT_EQ(path.anchors(), (std::vector<Vec3>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
    // With both handles at height 5 the first arch is y = 15s(1 - s), which peaks at s = 0.5 with
    // 15 / 4 = 3.75.
    const float top = std::max_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
    EXPECT_NEAR(top, 3.75f, 0.01f) << "the arch of the first segment (3/4 of the handle height)";
    EXPECT_NEAR(path.pointAt(0.5f).x, 10.0f, 0.05f) << "two equal arches: half the length is the middle anchor";
    // Equal steps of the fraction cover near-equal lengths of path.
    float shortest = 1e9f, longest = 0.0f;
    for (size_t i = 1; i < samples.size(); ++i) {
        const float d = glm::distance(samples[i - 1], samples[i]);
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
    }
    EXPECT_LT(longest / shortest, 1.1f);
}

TEST_F(MotionFixture, SwayPathLoopsThroughStraightSegmentsAtConstantSpeed) {
    // Centre of the road, 2 to each side: 2 left, 4 right, 2 back, a quarter, half and quarter of the round.
    t.setLocalPosition({0, 0, 0});
    // The current local position is the path's first point, so the lengths are 2 + 4 + 2 = 8. Over
    // 4 s that is 2 units a second, or 1 unit per step of 0.5 s. The path closes on its start, so
    // a new loop begins without a jump.
    Tween sway = tweens.path(t, {{-2, 0, 0}, {2, 0, 0}, {0, 0, 0}}, 4.0, PathType::Linear, TweenSpace::Local)
                     .setEase(Ease::Linear).setLoops(-1);
    const float expected[] = {-1, -2, -1, 0, 1, 2, 1, 0, -1, -2};
    for (float x : expected) {
        step(0.5);
        EXPECT_NEAR(t.localPosition().x, x, 1e-5f);
    }
    EXPECT_TRUE(sway.isActive());
    EXPECT_EQ(sway.completedLoops(), 1);
}

TEST_F(MotionFixture, SpeedBasedBezierPathWithLookAhead) {
    t.setPosition({0, 0, 0});
    bool done = false;
    // A straight "curve" along +z with its handles on the line: length 30.
    tweens.path(t, {{0, 0, 30}, {0, 0, 10}, {0, 0, 20}}, 15.0, PathType::CubicBezier)
        .setSpeedBased().setEase(Ease::Linear).setLookAhead(0.05f).onComplete([&] { done = true; });
    // Turned sideways before the first update, so the checks on `forward` pass only if the tween
    // itself turns the object.
    t.setRotation(quatFromEuler({0, 90, 0}));
    // Being speed-based, the tween takes 15 as units per second: 30 / 15 = 2 s in all, and 0.5 s
    // covers 7.5.
    step(0.5);
    EXPECT_NEAR(t.position().z, 7.5f, 0.05f);
    EXPECT_NEAR(glm::dot(t.forward(), axis::forward), 1.0f, 1e-4f) << "faces along the path";
    step(1.5);
    EXPECT_TRUE(done);
    EXPECT_NEAR(glm::dot(t.forward(), axis::forward), 1.0f, 1e-4f) << "still facing along it at the end";
}

TEST_F(MotionFixture, PunchSwingsOutAndBackEndingAtTheStart) {
    struct Case {
        float vibrato, elasticity;
    } cases[] = {{10, 0.42f}, {1, 0}, {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vibrato " << c.vibrato << " elasticity " << c.elasticity);
        t.setLocalPosition({1, 2, 3});
        tweens.punch(t, TransformProperty::Position, {0, 0.18f, 0}, 0.46, c.vibrato, c.elasticity);
        float highest = -1e9f, lowest = 1e9f;
        for (int i = 0; i < 46; ++i) {
            step(0.01);
            highest = std::max(highest, t.localPosition().y);
            lowest = std::min(lowest, t.localPosition().y);
        }
        // Adding 0.01 46 times can round to just under 0.46. One more step makes sure the punch is
        // over before the exact comparison, and before the next case reuses the object.
        step(0.01);
        EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
        EXPECT_NEAR(highest, 2.18f, 0.01f) << "the first swing reaches the full punch";
        if (c.elasticity == 0.0f)
            EXPECT_GE(lowest, 2.0f) << "no swing past the start";
        else
            EXPECT_LT(lowest, 1.95f);
    }
    // Rotation and scale return exactly too.
    const Quat start = quatFromEuler({10, 20, 30});
    t.setLocalRotation(start);
    t.setLocalScale(Vec3(1));
    tweens.punch(t, TransformProperty::Rotation, Vec3(1.84f), 3.0, 10, 1);
    tweens.punch(t, TransformProperty::Scale, Vec3(0.12f), 0.24, 1, 0);
    // 0.25 s is past the scale punch of 0.24 s, and six more half seconds reach 3.25 s, past the
    // rotation punch of 3 s. Both results are compared exactly, so coming close to the start is
    // not enough.
    step(0.25);
    EXPECT_EQ(t.localScale(), Vec3(1));
    step(0.5, 6);
    EXPECT_EQ(t.localRotation(), start);
}

TEST_F(MotionFixture, ShakeJittersWithinItsStrengthFadesAndEnds) {
    const Quat start = quatFromEuler({0, 45, 0});
    t.setLocalRotation(start);
    int loops = 0;
    Tween shake = tweens.shake(t, TransformProperty::Rotation, 0.25, Vec3(0.372f), 31, 90, true)
                      .setLoops(-1).onStepComplete([&] { ++loops; });
    float early = 0.0f, late = 0.0f, moved = 0.0f;
    for (int i = 1; i <= 256; ++i) {
        // 1/1024 is exact in binary, so 256 steps add up to exactly 0.25 s, which is one loop.
        step(1.0 / 1024);
        // The angle between unit quaternions is 2 acos|dot|. The absolute value treats q and -q as
        // the same rotation, and the min keeps a dot rounded above 1 from turning acos into NaN.
        const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(t.localRotation(), start)))));
        // The strength holds per axis, so three axes of 0.372 degrees combine to at most 0.372 *
        // sqrt(3), about 0.644.
        EXPECT_LE(angle, 0.372f * std::sqrt(3.0f) + 1e-3f);
        moved = std::max(moved, angle);
        if (i < 80) early = std::max(early, angle);
        if (i > 180) late = std::max(late, angle);
    }
    EXPECT_GT(moved, 0.1f);
    EXPECT_LT(late, early) << "fading out";
    EXPECT_EQ(loops, 1);
    shake.kill();
    t.setLocalPosition({0, 0, 0});
    tweens.shake(t, TransformProperty::Position, 0.5, Vec3(1, 0, 0), 10, 0, false);
    step(0.125, 4);
    EXPECT_EQ(t.localPosition(), Vec3(0, 0, 0));
}

TEST_F(MotionFixture, JumpArcsToItsTarget) {
    t.setPosition({0, 0, 0});
    tweens.jump(t, {4, 0, 8}, 2.0f, 1, 1.0).setEase(Ease::Linear);
    GameObject& twice = engine.createGameObject("twice");
    // Each of the two jumps lasts 0.5 s. At 0.25 s the straight climb has done a quarter of 2,
    // which is 0.5, and the arc adds its full height of 1.
    tweens.jump(twice.transform(), {0, 2, 0}, 1.0f, 2, 1.0).setEase(Ease::Linear);
    step(0.25);
    EXPECT_NEAR(t.position().y, 2.0f * std::sin(glm::pi<float>() / 4), 1e-5f);
    EXPECT_NEAR(twice.transform().position().y, 0.5f + 1.0f, 1e-5f) << "top of the first of two jumps";
    step(0.25);
    EXPECT_NEAR(t.position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(t.position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(twice.transform().position().y, 1.0f, 1e-5f) << "landing between the jumps";
    step(0.5);
    EXPECT_NEAR(glm::distance(t.position(), Vec3(4, 0, 8)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(twice.transform().position(), Vec3(0, 2, 0)), 0.0f, 1e-5f);
}

TEST_F(MotionFixture, RotationModes) {
    struct Case {
        RotateMode mode;
        float fromYaw, toYaw;
        float midYaw;  // where it is half way, in [0, 360)
    } cases[] = {
        {RotateMode::Beyond360, 0, 360, 180},  // a full turn
        {RotateMode::Beyond360, 350, 10, 180},  // taken literally: the long way back
        {RotateMode::Fast, 350, 10, 0},         // the short way through 0
        {RotateMode::Shortest, 350, 10, 0},
        {RotateMode::Shortest, 0, 360, 0},      // the same orientation: no turn at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << ": " << c.fromYaw << " to " << c.toYaw);
        t.setLocalEulerAngles({0, c.fromYaw, 0});
        tweens.rotate(t, Vec3(0, c.toYaw, 0), 1.0, c.mode, TweenSpace::Local).setEase(Ease::Linear);
        step(0.5);
        // The difference is taken around the circle, so a yaw read back as 0 matches a target of
        // 360.
        EXPECT_NEAR(std::abs(deltaAngle(t.localEulerAngles().y, c.midYaw)), 0.0f, 1e-2f);
        step(0.5);
        EXPECT_NEAR(std::abs(deltaAngle(t.localEulerAngles().y, c.toYaw)), 0.0f, 1e-2f);
    }
    // Quaternion target in world space, under a turned parent.
    GameObject& parent = engine.createGameObject("parent");
    parent.transform().setRotation(quatFromEuler({0, 90, 0}));
    t.setParent(&parent.transform());
    const Quat target = quatFromEuler({30, 0, 0});
    // Written as a local rotation, the target would gain the parent's 90 degree yaw, and the dot
    // product below would be cos 45, about 0.707, instead of 1.
    tweens.rotate(t, target, 1.0);
    step(1.0);
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), target)), 1.0f, 1e-5f);
}

TEST_F(MotionFixture, MovesWorldLocalAndByAxis) {
    GameObject& parent = engine.createGameObject("parent");
    parent.transform().setPosition({10, 0, 0});
    t.setParent(&parent.transform(), false);
    t.setLocalPosition({0, 0, 0});
    tweens.move(t, {0, 0, 0}, 1.0).setEase(Ease::Linear);
    // The world move aims at y = 0, so y can reach 4 only if this tween's write comes after the
    // move's.
    tweens.moveAxis(t, 1, 4.0f, 1.0, TweenSpace::Local).setEase(Ease::Linear);
    step(0.5);
    EXPECT_NEAR(t.position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(t.localPosition().y, 2.0f, 1e-5f) << "the axis tween keeps the other axes";
    step(0.5);
    EXPECT_NEAR(glm::distance(t.position(), Vec3(0, 4, 0)), 0.0f, 1e-5f);
    // World (0, 4, 0) under a parent at x = 10 is local (-10, 4, 0). The relative target adds 1 to
    // x and gives -9.
    tweens.moveLocal(t, {1, 0, 0}, 1.0).setRelative().setEase(Ease::Linear);
    step(1.0);
    EXPECT_NEAR(glm::distance(t.localPosition(), Vec3(-9, 4, 0)), 0.0f, 1e-5f);
}

}  // namespace
