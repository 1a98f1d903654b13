/*
 * Drives a camera rig through an engine ticked by hand and checks where it stands, how it is
 * turned and what its fields hold. The rig scales its offset and takes its starting pose on the
 * first tick, so the tests set the screen and the fields, tick once, and only then start
 * following, a flight or a shake. Expected poses are worked out from the followed node, the offset
 * and the sideways drift, or from the target of a flight. Parameterised suites cover screen
 * shapes, extra offsets and shake settings, and a last test covers a component that spins its own
 * node.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <filesystem>
#include <unistd.h>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "game/runner/CameraCon.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/RotateTheCamera.h"
#include "tests/ParamNames.h"

namespace {

using rs::Quat;
using rs::Vec3;

// The tolerance is absolute and applies to each axis separately; the check made in the middle of a
// flight passes a wider one.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
// Degrees between two orientations.
float angleBetween(const Quat& a, const Quat& b) {
    // The turn that takes a to b. Both are normalised first, since the vector part of the product
    // equals the sine of half the angle only for unit quaternions.
    const Quat d = glm::inverse(glm::normalize(a)) * glm::normalize(b);
    // The min guards against rounding, as asin of anything above 1 is NaN. Taking a length also
    // drops the sign, so q and -q, which are the same orientation, measure 0 degrees apart.
    const float s = std::min(1.0f, glm::length(Vec3(d.x, d.y, d.z)));  // sin of half the angle: exact when small
    return glm::degrees(2.0f * std::asin(s));
}

// A rig on a 1080 x 1920 device following the player controller's node "Run", whose car sits
// `player->CurSide` units to the right.
class CameraRig : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // prefs. A parameterised test's name contains a slash, which nests the path, so
        // create_directories is needed rather than create_directory.
        dir = std::filesystem::temp_directory_path() /
              ("rs_rig_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // Set before the player controller is added, so that prefs already point into the test's
        // own directory when components come to life.
        engine.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        engine.system<rs::Screen>().setSize(1080, 1920);
        rs::GameObject& runObject = engine.createGameObject("Run");
        run = &runObject.transform();
        player = &runObject.addComponent<PlayerCon>();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The fields are assigned after the component is added but before any tick, so the first frame
    // sees these values. A speed of 6 makes a 1/60 s frame close 6/60, or a tenth, of the drift's
    // gap.
    CameraCon& makeRig(Vec3 offset = {0, 8, -10}, Vec3 angles = {30, 0, 0}) {
        rs::GameObject& o = engine.createGameObject("Rig");
        CameraCon& c = o.addComponent<CameraCon>();
        c.offset = offset;
        c.eulerAngle = angles;
        c.camMoveSpeed = 6.0f;
        return c;
    }
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }

    rs::Engine engine;
    std::filesystem::path dir;
    // Both pointers refer to objects that live in the engine, so they are valid only as long as it
    // is.
    rs::Transform* run = nullptr;
    PlayerCon* player = nullptr;
};

struct TallCase {
    int width, height;
    float factor;
};
std::ostream& operator<<(std::ostream& o, const TallCase& c) { return o << c.width << "x" << c.height; }

class TallScreen : public CameraRig, public ::testing::WithParamInterface<TallCase> {};

TEST_P(TallScreen, OffsetGrowsOnScreensTallerThanSixteenByNine) {
    const TallCase c = GetParam();
    // The size must be in place before the rig's first tick, because that is when the offset is
    // scaled.
    engine.system<rs::Screen>().setSize(c.width, c.height);
    run->setPosition({1, 0, 4});
    CameraCon& rig = makeRig({0, 8, -10});
    frames(1);
    expectNear(rig.offset, Vec3(0, 8, -10) * c.factor);
    // Placed behind the node at the fixed angles, before any following.
    expectNear(rig.transform().position(), Vec3(1, 0, 4) + Vec3(0, 8, -10) * c.factor);
    EXPECT_LT(angleBetween(rig.transform().rotation(), rs::quatFromEuler({30, 0, 0})), 1e-2f);
    EXPECT_FALSE(rig.isFollow);
}

// The factor is the screen's height over width divided by 16/9: 2340/1080 is 2.1667, which gives
// 1.21875, and 2400/1080 gives 1.25. Shapes at or below 16:9, such as 1080 x 1620 at 1.5, keep 1
// instead of shrinking the offset, and an unset 0 x 0 screen must not lead to a division by zero.
INSTANTIATE_TEST_SUITE_P(Screens, TallScreen,
                         ::testing::Values(TallCase{1080, 2340, 1.21875f}, TallCase{1080, 1920, 1.0f},
                                           TallCase{720, 1280, 1.0f}, TallCase{1080, 1620, 1.0f},
                                           TallCase{1080, 2400, 1.25f}, TallCase{0, 0, 1.0f}),
                         rs::test::PrintedName());

TEST_F(CameraRig, AdaptsOncePerRigNotPerFrame) {
    engine.system<rs::Screen>().setSize(1080, 2340);
    CameraCon& rig = makeRig({0, 8, -10});
    frames(10);
    // One scaling gives 8 * 1.21875 = 9.75 and 10 * 1.21875 = 12.1875. A second one would already
    // push the height to about 11.88.
    expectNear(rig.offset, Vec3(0, 9.75f, -12.1875f));
}

TEST_F(CameraRig, DriftsByAThirdOfTheCarsLateralPositionAndKeepsItsAngle) {
    CameraCon& rig = makeRig();
    frames(1);
    rig.StartFollow();
    player->CurSide = 2.0f;
    frames(1);
    // The target drift is 0.32 of CurSide, so 2 units give 0.64, and the first frame covers a
    // tenth of that, 0.064.
    EXPECT_NEAR(rig.cur, 0.64f * 0.1f, 1e-5f) << "one 60 fps frame closes 6/60 of the gap";
    rig.transform().setEulerAngles({0, 90, 45});  // following never lets the rig turn
    // Each frame leaves 0.9 of the gap, so it is under 1e-4 after some 85 frames and negligible
    // after 300. The node moves on meanwhile, which shows that only the sideways drift is
    // smoothed: the position along the run must match exactly, without lag.
    for (int i = 0; i < 300; ++i) {
        run->setPosition(run->position() + Vec3(0, 0, 0.057f));
        frames(1);
    }
    EXPECT_NEAR(rig.cur, 0.64f, 1e-4f);
    expectNear(rig.transform().position(), run->position() + Vec3(0.64f, 8, -10));
    EXPECT_LT(angleBetween(rig.transform().rotation(), rs::quatFromEuler({30, 0, 0})), 1e-2f);

    // The drift goes along the followed node's right, whichever way it faces.
    run->setEulerAngles({0, 90, 0});
    frames(1);
    expectNear(rig.transform().position(), run->position() + Vec3(0, 8, -10) + run->right() * rig.cur);

    rig.StartFollow();
    EXPECT_FLOAT_EQ(rig.cur, 0.0f) << "a new run starts centred";
}

TEST_F(CameraRig, SlowFrameSettlesTheDriftAtOnce) {
    CameraCon& rig = makeRig();
    frames(1);
    rig.StartFollow();
    player->CurSide = -2.0f;
    // The step would be 6 * 0.25 = 1.5 of the gap, so it has to be capped at 1. Without the cap
    // the drift would overshoot to -0.96.
    frames(1, 0.25);
    EXPECT_NEAR(rig.cur, -0.64f, 1e-5f);
}

struct ExtraCase {
    Vec3 addOffset, addRotate;
    Vec3 position;  // of the rig, node at (0, 0, 0) and no drift
};
std::ostream& operator<<(std::ostream& o, const ExtraCase& c) {
    return o << "offset y " << c.addOffset.y << " yaw " << c.addRotate.y;
}

class ExtraOffset : public CameraRig, public ::testing::WithParamInterface<ExtraCase> {};

TEST_P(ExtraOffset, ExtraRotationTurnsTheOffsetAndExtraOffsetAdds) {
    const ExtraCase c = GetParam();
    CameraCon& rig = makeRig({0, 8, -10});
    frames(1);
    rig.StartFollow();
    rig.AddictionOffset = c.addOffset;
    rig.AddictionRotate = c.addRotate;
    frames(1);
    expectNear(rig.transform().position(), c.position);
}

// The rotation applies to the base offset only and the extra offset is added afterwards in world
// axes. In the last case a yaw of 90 degrees turns (0, 8, -10) into (-10, 8, 0), and adding 1 on x
// gives -9; turning the sum instead would give (-10, 8, -1).
INSTANTIATE_TEST_SUITE_P(Jumps, ExtraOffset,
                         ::testing::Values(ExtraCase{{0, 0, 0}, {0, 0, 0}, {0, 8, -10}},
                                           ExtraCase{{0, 3, 0}, {0, 0, 0}, {0, 11, -10}},
                                           ExtraCase{{0, 0, 0}, {0, 180, 0}, {0, 8, 10}},
                                           ExtraCase{{1, 0, 0}, {0, 90, 0}, {-9, 8, 0}}),
                         rs::test::PrintedName());

TEST_F(CameraRig, FlightsReachTheirPoseAndDoNothingWhileFollowing) {
    CameraCon& rig = makeRig();
    frames(1);
    rs::Transform& pose = engine.createGameObject("Pose").transform();
    pose.setPosition({5, 3, 7});
    pose.setEulerAngles({10, 200, 0});

    rig.StartFollow();
    const Vec3 before = rig.transform().position();
    // While following, the returned tween is empty and converts to false, so a caller must test it
    // before hooking a callback to it.
    EXPECT_FALSE(rig.MoveCamGetTween(pose, 0.5f));
    rig.MoveCam(pose, 0.5f);
    // 40 frames last 0.67 s, longer than the 0.5 s flight, so a flight that had started would have
    // shown by now.
    frames(40);
    expectNear(rig.transform().position(), before);

    rig.StopFollow();
    const Vec3 from = rig.transform().position();
    rs::Tween move = rig.MoveCamGetTween(pose, 0.5f);
    ASSERT_TRUE(move);
    bool arrived = false;
    move.onComplete([&] { arrived = true; });
    // 15 frames are 0.25 s, half of the flight. One frame moves the rig by about 0.57 on z, so the
    // 0.05 tolerance also catches a flight that is a single frame early or late.
    frames(15);
    expectNear(rig.transform().position(), glm::mix(from, Vec3(5, 3, 7), 0.5f), 0.05f);  // linear by default
    frames(20);
    EXPECT_TRUE(arrived);
    expectNear(rig.transform().position(), {5, 3, 7});
    EXPECT_LT(angleBetween(rig.transform().rotation(), pose.rotation()), 1e-2f);

    // A second flight replaces the first.
    rig.MoveCam(pose, 1.0f);
    frames(10);
    // The new flight lasts 18 frames, but the old one would still have 50 to go. If it were not
    // dropped, it would hold the rig at its own pose when the position is checked.
    rig.MoveCam(Vec3(-4, 2, 0), Vec3(0, -30, 0), 0.3f, rs::Ease::OutQuad, rs::Ease::InOutSine);
    frames(40);
    expectNear(rig.transform().position(), {-4, 2, 0});
    EXPECT_LT(angleBetween(rig.transform().rotation(), rs::quatFromEuler({0, -30, 0})), 1e-2f);
}

// From the run's pose behind and above a car to a close look at its side: flown straight, the
// lens points past the car for much of the way; flown about the car, it never loses it.
TEST_F(CameraRig, AFlightAboutAFocusKeepsItInViewAllTheWayAndEndsOnThePose) {
    const Vec3 car{0.0f, 0.5f, 40.0f};
    const CameraCon::Pose run{{0.0f, 9.5f, 27.5f}, rs::quatFromEuler({30, 0, 0})};
    const CameraCon::Pose side{{3.0f, 1.2f, 40.0f}, rs::quatFromEuler({10, -90, 0})};
    // The clamp keeps acos in its domain when rounding pushes the dot product of two unit vectors
    // just past 1.
    auto offCentre = [&](const CameraCon::Pose& p) {  // degrees between the lens and the car
        const Vec3 forward = p.rotation * rs::axis::forward;
        return glm::degrees(std::acos(std::clamp(glm::dot(forward, glm::normalize(car - p.position)), -1.0f, 1.0f)));
    };
    // Samples both ways of flying at 21 even steps, ends included, and keeps the worst angle of
    // each. The car is about 15.4 units from the run's pose and 3.1 from the side pose, and the
    // distance must stay between those two throughout.
    float worstStraight = 0.0f, worstAround = 0.0f;
    for (int i = 0; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20.0f;
        const CameraCon::Pose straight{glm::mix(run.position, side.position, t), glm::slerp(run.rotation, side.rotation, t)};
        worstStraight = std::max(worstStraight, offCentre(straight));
        const CameraCon::Pose around = CameraCon::AroundFocus(run, side, car, t);
        worstAround = std::max(worstAround, offCentre(around));
        const float d = glm::distance(around.position, car);
        EXPECT_GE(d, glm::distance(side.position, car) - 1e-3f) << "never closer than the nearer end, t=" << t;
        EXPECT_LE(d, glm::distance(run.position, car) + 1e-3f) << "never farther than the farther end, t=" << t;
    }
    EXPECT_GT(worstStraight, 35.0f) << "the fault: a straight flight looks away from the car";
    // The lens is already about 5.7 degrees off the car at the run's pose and 3.1 at the side
    // pose, so the limit is the larger of the two plus one degree, not zero.
    EXPECT_LT(worstAround, std::max(offCentre(run), offCentre(side)) + 1.0f) << "the car stays as central as at the ends";

    // Driven by the rig: the car stays in view on the way, and the flight ends exactly on the pose.
    CameraCon& rig = makeRig();
    frames(1);
    // Placed after the first tick, because that tick moves the rig to its own starting pose.
    rig.transform().setPositionAndRotation(run.position, run.rotation);
    rig.MoveCamAround(side.position, {10, -90, 0}, car, 0.5f);
    // 12 frames are 0.2 s, still inside the 0.5 s flight; the 30 that follow take it past the end.
    frames(12);
    EXPECT_LT(offCentre({rig.transform().position(), rig.transform().rotation()}), worstAround + 1e-2f);
    frames(30);
    expectNear(rig.transform().position(), side.position);
    EXPECT_LT(angleBetween(rig.transform().rotation(), side.rotation), 1e-2f);
}

TEST_F(CameraRig, LocalFlightAndRestPoint) {
    CameraCon& rig = makeRig();
    frames(1);
    // The holder is shifted and turned so that local and world poses differ: local (0, 2, -3) lies
    // at world (7, 2, 0). A flight that mixed up the two spaces would miss the target.
    rs::Transform& holder = engine.createGameObject("Holder").transform();
    holder.setPosition({10, 0, 0});
    holder.setEulerAngles({0, 90, 0});
    rig.transform().setParent(&holder, false);
    rs::Transform& pose = engine.createGameObject("LocalPose").transform();
    pose.setLocalPosition({0, 2, -3});
    pose.setLocalEulerAngles({15, 0, 0});
    rig.MoveCamLocal(pose, 0.2f);
    frames(20);
    expectNear(rig.transform().localPosition(), {0, 2, -3});
    EXPECT_LT(angleBetween(rig.transform().localRotation(), rs::quatFromEuler({15, 0, 0})), 1e-2f);

    rig.transform().setParent(nullptr);
    rig.MoveCam(Vec3(50, 0, 0), Vec3(0), 1.0f);
    frames(5);
    rs::Transform& rest = engine.createGameObject("Rest").transform();
    rest.setPosition({1, 2, 3});
    rest.setEulerAngles({20, 40, 0});
    rig.SetRestPoint(rest);
    // Checked without a tick in between, so the rest point must take effect inside the call. The
    // 30 frames after it still fall within the cancelled flight's one second, which would show if
    // it were still running.
    expectNear(rig.transform().position(), {1, 2, 3});
    frames(30);
    expectNear(rig.transform().position(), {1, 2, 3});  // the flight in progress does not pull it away
    EXPECT_LT(angleBetween(rig.transform().rotation(), rest.rotation()), 1e-2f);
}

struct ShakeCase {
    int strength;
    float duration, degrees;
    int vibrato;
};
std::ostream& operator<<(std::ostream& o, const ShakeCase& c) { return o << "strength " << c.strength; }

class ShakeSettings : public ::testing::TestWithParam<ShakeCase> {};

// Duration and angle are plain multiples of the strength, 0.042 s and 0.062 degrees per unit.
// These cases fit a vibrato of 28.75 plus 5/12 of the strength, rounded to a whole number.
TEST_P(ShakeSettings, ScaleWithTheStrength) {
    const ShakeCase c = GetParam();
    const CameraCon::ShakeSettings s = CameraCon::ShakeFor(c.strength);
    EXPECT_NEAR(s.duration, c.duration, 1e-6f);
    EXPECT_NEAR(s.strength, c.degrees, 1e-6f);
    EXPECT_EQ(s.vibrato, c.vibrato);
}

// Strengths 9 and 21 pin the rounding between them: 32.5 goes down to 32 and 37.5 goes up to 38,
// which neither rounding halves up nor truncating gives.
INSTANTIATE_TEST_SUITE_P(Strengths, ShakeSettings,
                         ::testing::Values(ShakeCase{6, 0.252f, 0.372f, 31},
                                           ShakeCase{9, 0.378f, 0.558f, 32},  // 32.5: halves go to even
                                           ShakeCase{21, 0.882f, 1.302f, 38},  // 37.5
                                           ShakeCase{12, 0.504f, 0.744f, 34},  // 33.75
                                           ShakeCase{1, 0.042f, 0.062f, 29}));

TEST_F(CameraRig, ContinuousShakeSwingsAboutTheRestAngleUntilStopped) {
    CameraCon& rig = makeRig();
    frames(1);
    // Read after the first tick, once the rig has taken its fixed angles.
    const Quat rest = rig.transform().rotation();
    rig.ContinuesShakeCam(6);
    EXPECT_EQ(rig.curMaxStrength, 6);

    // Small steps, so the swings' peaks are seen.
    const double step = 1.0 / 1200.0;
    float widest = 0.0f, widestLate = 0.0f;
    for (int i = 0; i < 1200 * 3; ++i) {  // about twelve cycles of 0.252 s
        engine.tick(step);
        const float a = angleBetween(rig.transform().rotation(), rest);
        widest = std::max(widest, a);
        // The last 302 steps are 0.252 s, one whole cycle, so at least one strong swing must fall
        // in this window if the shake is still going.
        if (i >= 1200 * 3 - 302) widestLate = std::max(widestLate, a);
    }
    EXPECT_LE(widest, 0.372f + 1e-3f);
    EXPECT_GT(widest, 0.36f);
    EXPECT_GT(widestLate, 0.3f) << "still shaking after many cycles: it loops without end";
    EXPECT_EQ(rig.curMaxStrength, 6);

    rig.StopShakeCam();
    // The strength drops to 0 at once, but the rotation gets some frames to return to rest.
    EXPECT_EQ(rig.curMaxStrength, 0);
    frames(20);
    EXPECT_LT(angleBetween(rig.transform().rotation(), rest), 1e-3f) << "settles back on the rest angle";
}

TEST_F(CameraRig, RestartingTheShakeKeepsTheRestAngle) {
    CameraCon& rig = makeRig();
    frames(1);
    const Quat rest = rig.transform().rotation();
    // Seven frames are 0.117 s, shorter than one cycle at any of these strengths (0.126 s at 3),
    // so each restart comes in mid-swing. Taking the current angle as the new rest angle would let
    // the camera creep away. Going from 9 to 3 also shows that a weaker shake replaces a stronger
    // one.
    for (int strength : {6, 9, 3}) {
        rig.ContinuesShakeCam(strength);
        EXPECT_EQ(rig.curMaxStrength, strength);
        frames(7);
    }
    rig.StopShakeCam();
    frames(5);
    rig.ContinuesShakeCam(6);  // during the return
    frames(3);
    rig.StopShakeCam();
    frames(20);
    EXPECT_LT(angleBetween(rig.transform().rotation(), rest), 1e-3f);
}

TEST(RotateTheCameraTest, TurnsByAFixedAmountEachFrameWhateverTheFrameTime) {
    rs::Engine engine;
    RotateTheCamera& spin = engine.createGameObject("Spin").addComponent<RotateTheCamera>();
    spin.axis = {0, 1, 0};
    spin.speed = 2.0f;
    // Ten ticks of 2 degrees make 20 whatever their length. Scaled by time, the same ticks add up
    // to only 0.21 s and would turn the node by about 0.42 degrees.
    for (int i = 0; i < 10; ++i) engine.tick(i % 2 ? 1.0 / 30.0 : 1.0 / 120.0);
    EXPECT_NEAR(spin.transform().eulerAngles().y, 20.0f, 1e-3f);
}

}  // namespace
