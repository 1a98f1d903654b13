/*
 * Checks how bodies move as the engine ticks: gravity, drag, forces and spin, the cutting of a
 * frame into sub-steps, and the pushing of dynamic bodies out of static and kinematic colliders.
 * The fixture creates bodies and a box floor, then runs frames of 1/60 s, so that the expected
 * values follow from the number of steps. Plain forces and kinematic moves wait for the next
 * physics step, so tests tick before reading their effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace rs;

namespace {

struct Bodies : testing::Test {
    Engine engine;
    PhysicsWorld& physics = engine.system<PhysicsWorld>();

    // The body has no collider until a test adds one, so by default it meets nothing.
    Rigidbody& body(Vec3 position, bool kinematic = false) {
        GameObject& o = engine.createGameObject("body");
        o.transform().setPosition(position);
        auto& rb = o.addComponent<Rigidbody>();
        rb.isKinematic = kinematic;
        return rb;
    }
    BoxCollider& ground(Vec3 top = {0, 0, 0}, Vec3 eulerDegrees = Vec3(0.0f)) {
        GameObject& o = engine.createGameObject("ground");
        o.transform().setEulerAngles(eulerDegrees);
        auto& c = o.addComponent<BoxCollider>();
        c.size = {20, 1, 20};
        // The box is 1 thick, so its centre goes half a unit below the wanted top point, along its
        // own up. That direction is right only after the rotation has been set.
        o.transform().setPosition(top - o.transform().up() * 0.5f);
        return c;
    }
    // Rounds because s * 60 may fall just short of a whole number, and a plain cast would then
    // lose a frame. seconds(1.0 / 60) has to run exactly one.
    void seconds(double s) { engine.runFrames(static_cast<int>(std::lround(s * 60)), 1.0 / 60); }
};

TEST_F(Bodies, FallsUnderGravityBySemiImplicitEuler) {
    Rigidbody& rb = body({0, 10, 0});
    seconds(1.0);
    // n steps of h: v = -g n h, y drop = g h² n (n + 1) / 2.
    EXPECT_NEAR(rb.velocity.y, -9.81f, 1e-3f);
    // With n = 60 and h = 1/60 the drop is g x 60 x 61 / (2 x 3600) = g x 61/120, about 4.987. The
    // continuous formula would give 4.905, well outside the tolerance.
    EXPECT_NEAR(rb.position().y, 10.0f - 9.81f * 61.0f / 120.0f, 1e-3f);
}

TEST_F(Bodies, GravityFollowsTheWorldAndTheBodysSwitch) {
    Rigidbody& a = body({0, 0, 0});
    Rigidbody& b = body({5, 0, 0});
    b.useGravity = false;
    b.velocity = {1, 0, 0};
    physics.gravity = {0, 0, 2};
    seconds(1.0);
    EXPECT_NEAR(a.velocity.z, 2.0f, 1e-4f);
    EXPECT_NEAR(a.position().y, 0.0f, 1e-6f);
    EXPECT_NEAR(b.position().x, 6.0f, 1e-4f) << "no gravity: steady motion";
    EXPECT_NEAR(b.position().z, 0.0f, 1e-6f);
}

TEST_F(Bodies, FrameDeltaIsScaledAndSplitIntoSubSteps) {
    Rigidbody& rb = body({0, 0, 0});
    engine.time().timeScale = 0.5;
    engine.tick(0.2);  // 0.1 s of physics in steps of at most 1/60
    EXPECT_NEAR(rb.velocity.y, -0.981f, 1e-4f);
    // Six steps give g x 6 x 7 / (2 x 3600), a drop of about 0.057; a single step of 0.1 s would
    // give 0.098.
    EXPECT_NEAR(rb.position().y, -9.81f * 0.01f * 7.0f / 12.0f, 1e-4f) << "six sub-steps of 1/60";
    engine.time().timeScale = 0.0;
    engine.runFrames(5);
    EXPECT_NEAR(rb.velocity.y, -0.981f, 1e-4f) << "frozen while time stands";
}

TEST_F(Bodies, DynamicBodyComesToRestOnAStaticBox) {
    ground();
    struct Case {
        const char* name;
        void (*addCollider)(GameObject&);
        // Height of the body's centre above the floor: half the box's side, or the radius of the
        // round shapes.
        float restHeight;
    };
    const Case cases[] = {
        {"box", [](GameObject& o) { o.addComponent<BoxCollider>(); }, 0.5f},
        {"sphere", [](GameObject& o) { o.addComponent<SphereCollider>().radius = 0.4f; }, 0.4f},
        {"capsule on its side",
         [](GameObject& o) {
             auto& c = o.addComponent<CapsuleCollider>();
             // Axis 0 is x, which lays the capsule flat, so only its radius counts for the height.
             c.axis = 0;
             c.radius = 0.3f;
         },
         0.3f},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody& rb = body({x, 3, 0});
        c.addCollider(rb.gameObject());
        seconds(3.0);
        EXPECT_NEAR(rb.position().y, c.restHeight, 1e-3f);
        // Gravity acts in every step, so contact has to cancel the downward speed each time, not
        // just correct the position.
        EXPECT_NEAR(rb.velocity.y, 0.0f, 1e-4f);
        EXPECT_NEAR(rb.position().x, x, 1e-4f) << "a flat floor pushes straight up";
        x += 3.0f;
    }
}

TEST_F(Bodies, FallingBallLandsOnATurnedAndScaledFloor) {
    // A floor tilted 30° about z and stretched: the ball is pushed out along the floor's normal.
    BoxCollider& floor = ground({0, 0, 0}, {0, 0, 30});
    // The scale along the floor's own up stays 1, so the top face still passes through the origin
    // and the dot product below is the height above it.
    floor.transform().setLocalScale({2, 1, 2});
    Rigidbody& rb = body({0, 2, 0});
    rb.useGravity = false;
    rb.velocity = {0, -3, 0};
    auto& c = rb.gameObject().addComponent<SphereCollider>();
    c.radius = 0.5f;
    seconds(1.0);
    const Vec3 normal = floor.transform().up();
    EXPECT_NEAR(glm::dot(rb.position(), normal), 0.5f, 1e-3f) << "resting on the tilted face";
    EXPECT_NEAR(glm::dot(rb.velocity, normal), 0.0f, 1e-4f) << "no velocity into the floor";
    // On a 30° slope the part of the fall along the surface is 3 x sin 30° = 1.5.
    EXPECT_GT(glm::length(rb.velocity), 1.0f) << "the part along the slope remains";
}

TEST_F(Bodies, KinematicBodiesMoveOnlyWhenTold) {
    Rigidbody& rb = body({1, 2, 3}, true);
    // Velocity and force are both set here to show that a kinematic body follows neither.
    rb.velocity = {5, 5, 5};
    rb.addForce({100, 0, 0});
    rb.gameObject().addComponent<BoxCollider>();
    ground({0, 2.2f, 3});  // overlapping: kinematic bodies are not pushed
    seconds(0.5);
    EXPECT_EQ(rb.position(), Vec3(1, 2, 3));
    rb.movePosition({4, 5, 6});
    rb.moveRotation(quatFromEuler({0, 90, 0}));
    EXPECT_EQ(rb.position(), Vec3(1, 2, 3)) << "applied by the next physics step";
    seconds(1.0 / 60);
    // The target is taken over as it is, not approached by integration, so exact equality holds.
    EXPECT_EQ(rb.position(), Vec3(4, 5, 6));
    EXPECT_NEAR(rb.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Bodies, KinematicBodyPushesADynamicOne) {
    Rigidbody& pusher = body({-2, 0, 0}, true);
    pusher.gameObject().addComponent<BoxCollider>();
    Rigidbody& ball = body({0, 0, 0});
    ball.useGravity = false;
    ball.gameObject().addComponent<SphereCollider>().radius = 0.5f;
    for (int f = 0; f < 60; ++f) {
        pusher.movePosition({-2.0f + f * 0.05f, 0, 0});
        engine.tick(1.0 / 60);
    }
    // The box's half side and the ball's radius add up to 1. Contact starts once the pusher passes
    // x = -1, and it ends at -2 + 59 x 0.05 = 0.95.
    EXPECT_NEAR(ball.position().x, pusher.position().x + 1.0f, 1e-3f) << "kept touching the pusher's face";
}

TEST_F(Bodies, DynamicBodiesPassThroughTriggersAndEachOther) {
    GameObject& zone = engine.createGameObject("zone");
    auto& trigger = zone.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = Vec3(4);
    Rigidbody& other = body({0, -1, 0});
    other.useGravity = false;
    other.gameObject().addComponent<BoxCollider>();
    Rigidbody& rb = body({0, 1, 0});
    rb.gameObject().addComponent<SphereCollider>();
    seconds(1.0);
    // Free fall from 1 ends near -3.99, so any stop at the zone or at the other body would show.
    EXPECT_LT(rb.position().y, -3.0f);
}

TEST_F(Bodies, ForcesChangeVelocityOverOneStep) {
    Rigidbody& rb = body({0, 0, 0});
    rb.useGravity = false;
    rb.mass = 2.0f;
    rb.addForce({12, 0, 0});
    seconds(1.0 / 60);
    EXPECT_NEAR(rb.velocity.x, 12.0f / 2.0f / 60.0f, 1e-5f);
    seconds(1.0 / 60);
    EXPECT_NEAR(rb.velocity.x, 0.1f, 1e-5f) << "a force lasts one step";
    rb.addForce({2, 0, 0}, ForceMode::Impulse);
    // The impulse is divided by the mass: 0.1 + 2 / 2 = 1.1. The velocity change below ignores the
    // mass and adds its full 3.
    EXPECT_NEAR(rb.velocity.x, 1.1f, 1e-5f) << "an impulse acts at once";
    rb.addForce({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb.velocity.y, 3.0f, 1e-5f);
}

TEST_F(Bodies, DragSlowsTheBody) {
    Rigidbody& rb = body({0, 0, 0});
    rb.useGravity = false;
    rb.drag = 1.0f;
    rb.velocity = {10, 0, 0};
    seconds(1.0);
    // Each step divides the velocity by 1 + drag x h, here 61/60, which leaves about 3.71 after 60
    // steps.
    EXPECT_NEAR(rb.velocity.x, 10.0f * std::pow(1.0f / (1.0f + 1.0f / 60.0f), 60.0f), 1e-3f);
}

TEST_F(Bodies, OffCentreForceSpinsTheBodyAndPointsMoveWithIt) {
    Rigidbody& rb = body({0, 0, 0});
    rb.useGravity = false;
    // Without angular drag the spin stays constant, so the angle turned is simply speed times
    // time.
    rb.angularDrag = 0.0f;
    rb.setInertiaTensor(Vec3(1.0f));
    // +x at one unit above the centre: torque r × F = (0,1,0) × (1,0,0) = (0,0,-1).
    rb.addForceAtPosition({60, 0, 0}, {0, 1, 0});
    seconds(1.0 / 60);
    EXPECT_NEAR(rb.velocity.x, 1.0f, 1e-5f);
    // Angular velocity is kept in degrees per second, hence the conversion of 1 rad/s.
    EXPECT_NEAR(rb.angularVelocity.z, -glm::degrees(1.0f), 1e-3f);
    EXPECT_NEAR(rb.angularVelocity.x, 0.0f, 1e-6f);
    // ω = (0, 0, -1) rad/s: a point one unit up moves at +x relative to the centre.
    const Vec3 v = rb.getPointVelocity(rb.position() + Vec3(0, 1, 0));
    // The centre's own speed of 1 and the 1 from the spin add up.
    EXPECT_NEAR(v.x, 2.0f, 1e-4f);
    const float turnBefore = rb.transform().eulerAngles().z;
    seconds(0.5);
    // deltaAngle takes the shorter way round, so a wrap at 360 between the two readings does not
    // matter. Half a second at 1 rad/s turns about 28.6 degrees.
    EXPECT_NEAR(deltaAngle(turnBefore, rb.transform().eulerAngles().z), -glm::degrees(0.5f), 0.05f);
}

// A body standing on a damped spring from a ground anchor, pushed at a point as a suspension
// pushes a car: it settles where the spring carries its weight.
struct Spring : Component {
    // Must be set before the first frame, because update reads it straight away.
    Rigidbody* rb = nullptr;
    Vec3 anchor{0, 0, 0};
    float restLength = 2.0f, strength = 200.0f, damper = 20.0f;
    void update() override {
        const Vec3 bottom = rb->position();
        const float length = glm::length(anchor - bottom);
        const Vec3 up{0, 1, 0};
        // Positive pushes up. At the start the length is 3, so the spring pulls with (2 - 3) x 200
        // = -200; the damper works against the speed of the point and lets the motion die out.
        const float force = (restLength - length) * strength - damper * glm::dot(up, rb->getPointVelocity(bottom));
        // A force lasts one step, so it has to be applied anew each frame.
        rb->addForceAtPosition(up * force, bottom);
    }
};

TEST_F(Bodies, SpringForceAtAPointSettlesAtItsLoadedLength) {
    Rigidbody& rb = body({0, 3, 0});
    rb.mass = 4.0f;
    Spring& s = rb.gameObject().addComponent<Spring>();
    s.rb = &rb;
    seconds(10.0);
    // The spring holds the weight when squeezed by 4 x 9.81 / 200 = 0.196, which leaves the body
    // at about 1.804.
    const float squeeze = rb.mass * 9.81f / s.strength;
    EXPECT_NEAR(rb.position().y, s.anchor.y + s.restLength - squeeze, 1e-3f);
    EXPECT_NEAR(rb.velocity.y, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rb.angularVelocity), 0.0f, 1e-4f) << "a force through the centre turns nothing";
}

TEST_F(Bodies, DisabledBodyStopsMovingAndItsCollidersTurnStatic) {
    Rigidbody& rb = body({0, 5, 0});
    rb.gameObject().addComponent<BoxCollider>();
    seconds(0.5);
    const float y = rb.position().y;
    rb.setEnabled(false);
    seconds(0.5);
    // Exact equality, since a disabled body is not integrated at all.
    EXPECT_EQ(rb.position().y, y);
    // The collider looks for an enabled body; finding none, it reports null although the component
    // is still on the object.
    EXPECT_EQ(rb.gameObject().getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
}

}  // namespace
