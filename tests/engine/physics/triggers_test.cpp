/*
 * Drives a whole engine frame by frame and checks which trigger events physics raises, who hears
 * them and when. Objects come mainly from boxAt and ballAt, which pair a collider with a listener;
 * the tests then move, disable or destroy them between frames. The listeners share one journal,
 * and the assertions compare its entries. Tests that loop over cases keep the same engine, so they
 * clear the journal and destroy their objects before the next round.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace rs;

namespace {

using Journal = std::vector<std::string>;

// Writes "<own object>+<other object>" on enter and "<own object>-<other object>" on exit.
struct Listener : Component {
    explicit Listener(Journal& journal) : journal(journal) {}
    void onTriggerEnter(Component& other) override {
        journal.push_back(gameObject().name() + "+" + other.gameObject().name());
        // The entry is written before the handler runs, so it counts even if the handler destroys
        // this listener or the other object. Keep this call last: members may be gone once it
        // returns.
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(Component& other) override {
        journal.push_back(gameObject().name() + "-" + other.gameObject().name());
    }
    Journal& journal;
    std::function<void(Component&)> onEnter;
};

// Matches whole entries, so the order of names matters: "gate+car" is what the gate heard and is
// not counted as "car+gate".
int count(const Journal& j, const std::string& entry) { return static_cast<int>(std::count(j.begin(), j.end(), entry)); }

struct Triggers : testing::Test {
    // Members are destroyed in reverse order, so the engine and its listeners go while the journal
    // they refer to still exists.
    Journal journal;  // outlives the engine
    Engine engine;
    PhysicsWorld& physics = engine.system<PhysicsWorld>();

    // The size is the full edge length: Vec3(2) at the origin reaches from -1 to 1 on each axis.
    // The returned reference dies with the object, so tests that destroy objects also hold a Ref.
    GameObject& boxAt(const std::string& name, Vec3 position, Vec3 size, bool trigger) {
        GameObject& o = engine.createGameObject(name);
        o.transform().setPosition(position);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        o.addComponent<Listener>(journal);
        return o;
    }
    // The collider keeps its default radius, which the tests take to be 0.5 at scale 1.
    GameObject& ballAt(const std::string& name, Vec3 position, bool trigger = false) {
        GameObject& o = engine.createGameObject(name);
        o.transform().setPosition(position);
        o.addComponent<SphereCollider>().isTrigger = trigger;
        o.addComponent<Listener>(journal);
        return o;
    }
    void frame() { engine.tick(1.0 / 60); }
};

TEST_F(Triggers, PassingThroughEntersOnceAndExitsOnceOnBothSides) {
    boxAt("gate", {0, 0, 0}, Vec3(2), true);
    GameObject& car = ballAt("car", {-5, 0, 0});
    std::vector<int> enterFrames, exitFrames;
    // x runs from -5 to 5 in steps of 0.25. Frame 14 gives -5 + 3.5 = -1.5, and an exact touch
    // already counts as contact. Frame 26 gives 1.5 and still touches, so the exit comes at frame
    // 27, at 1.75.
    for (int f = 0; f <= 40; ++f) {
        car.transform().setPosition({-5.0f + 0.25f * f, 0, 0});
        // Entries from this index on were added by this frame, which ties each of them to f.
        const size_t before = journal.size();
        frame();
        for (size_t i = before; i < journal.size(); ++i) (journal[i].find('+') != std::string::npos ? enterFrames : exitFrames).push_back(f);
    }
    EXPECT_EQ(journal, (Journal{"gate+car", "car+gate", "gate-car", "car-gate"}));
    // Touching at |x| = 1.5: radius 0.5 plus half the gate's width.
    EXPECT_EQ(enterFrames, (std::vector<int>{14, 14}));
    EXPECT_EQ(exitFrames, (std::vector<int>{27, 27}));
}

struct PairCase {
    const char* name;
    bool firstTrigger, secondTrigger;
    bool events;
};

class TriggerPairs : public Triggers, public testing::WithParamInterface<PairCase> {};

TEST_P(TriggerPairs, OnlyPairsWithATriggerRaiseEvents) {
    // The boxes span -0.5 to 0.5 and 0 to 1 on x, so they overlap whatever the flags are.
    boxAt("a", {0, 0, 0}, Vec3(1), GetParam().firstTrigger);
    boxAt("b", {0.5f, 0, 0}, Vec3(1), GetParam().secondTrigger);
    frame();
    // A second frame without movement would expose an enter repeated for a lasting contact; the
    // count must stay at one per side.
    frame();
    EXPECT_EQ(journal.size(), GetParam().events ? 2u : 0u) << testing::PrintToString(journal);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TriggerPairs,
                         testing::Values(PairCase{"BothSolid", false, false, false},
                                         PairCase{"FirstTrigger", true, false, true},
                                         PairCase{"SecondTrigger", false, true, true},
                                         PairCase{"BothTriggers", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The car has the rigid body but no collider, and the capsule sits on its child. The event must
// therefore reach both the collider's own object and the object that holds the body.
TEST_F(Triggers, EventsReachTheRigidbodysParentObjectWithTheChildCollider) {
    GameObject& car = engine.createGameObject("car");
    car.addComponent<Rigidbody>().isKinematic = true;
    car.addComponent<Listener>(journal);
    GameObject& body = engine.createGameObject("body", &car.transform());
    body.addComponent<CapsuleCollider>();
    body.addComponent<Listener>(journal);
    GameObject& gate = boxAt("gate", {0, 0, 5}, Vec3(2), true);
    Component* seenByGate = nullptr;
    // Keeps the address of what the gate is handed, to show that it is the child's capsule and not
    // the rigid body.
    gate.getComponent<Listener>()->onEnter = [&](Component& other) { seenByGate = &other; };

    frame();
    car.transform().setPosition({0, 0, 5});
    frame();
    EXPECT_EQ(count(journal, "gate+body"), 1);
    EXPECT_EQ(count(journal, "body+gate"), 1);
    EXPECT_EQ(count(journal, "car+gate"), 1) << "the rigid body's object hears of its child's contact";
    EXPECT_EQ(seenByGate, body.getComponent<CapsuleCollider>());
}

// The three colliders share one centre and one of them is a trigger, so only their common rigid
// body keeps them from raising events.
TEST_F(Triggers, CollidersOfOneBodyNeverTriggerEachOther) {
    GameObject& car = engine.createGameObject("car");
    car.addComponent<Rigidbody>().isKinematic = true;
    car.addComponent<BoxCollider>().isTrigger = true;
    GameObject& wheel = engine.createGameObject("wheel", &car.transform());
    wheel.addComponent<SphereCollider>();
    wheel.addComponent<Listener>(journal);
    car.addComponent<SphereCollider>();  // a second collider on the same object
    car.addComponent<Listener>(journal);
    engine.runFrames(3);
    EXPECT_TRUE(journal.empty()) << testing::PrintToString(journal);
}

TEST_F(Triggers, ObjectTouchingTwoTriggersHearsFromEach) {
    // The inner faces lie at x = -0.1 and 0.1. The full-size ball reaches 0.5 and so overlaps both
    // in the same frame.
    boxAt("left", {-0.6f, 0, 0}, Vec3(1), true);
    boxAt("right", {0.6f, 0, 0}, Vec3(1), true);
    GameObject& ball = ballAt("ball", {0, 0, 0});
    ball.transform().setLocalScale(Vec3(0.1f));  // radius 0.05: touches neither
    frame();
    EXPECT_TRUE(journal.empty());
    ball.transform().setLocalScale(Vec3(1.0f));
    frame();
    EXPECT_EQ(count(journal, "ball+left"), 1);
    EXPECT_EQ(count(journal, "ball+right"), 1);
    EXPECT_EQ(count(journal, "left+right"), 0) << "0.2 apart: the gates do not touch";
}

// A collider that leaves the simulation takes its contacts with it, and neither side hears an
// exit. Moving apart, by contrast, does raise one.
TEST_F(Triggers, ContactsEndSilentlyWhenAColliderGoes) {
    struct Case {
        const char* name;
        std::function<void(Engine&, GameObject&)> end;
    };
    const std::vector<Case> cases{
        {"collider disabled", [](Engine&, GameObject& o) { o.getComponent<SphereCollider>()->setEnabled(false); }},
        {"object deactivated", [](Engine&, GameObject& o) { o.setActive(false); }},
        {"object destroyed", [](Engine& e, GameObject& o) { e.destroy(o); }},
        {"collider destroyed", [](Engine& e, GameObject& o) { e.destroy(*o.getComponent<SphereCollider>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        GameObject& gate = boxAt("gate", {0, 0, 0}, Vec3(2), true);
        const Ref<GameObject> car(&ballAt("car", {0, 0, 0}));
        frame();
        // Stops the test here on failure, since without a contact the missing exits below would
        // prove nothing.
        ASSERT_EQ(count(journal, "gate+car"), 1);
        c.end(engine, *car);
        // These frames let a deferred destruction take effect and give a late exit the chance to
        // show up.
        engine.runFrames(2);
        EXPECT_EQ(count(journal, "gate-car"), 0);
        EXPECT_EQ(count(journal, "car-gate"), 0);
        EXPECT_EQ(physics.contactCount(), 0u);
        engine.destroy(gate);
        if (car) engine.destroy(*car);
    }
}

TEST_F(Triggers, ReEnabledColliderInsideATriggerEntersAgain) {
    boxAt("gate", {0, 0, 0}, Vec3(2), true);
    GameObject& car = ballAt("car", {0, 0, 0});
    frame();
    car.getComponent<SphereCollider>()->setEnabled(false);
    // Physics forgets the contact in this frame without an exit, so the journal ends up with two
    // pairs of enters and nothing between them.
    frame();
    car.getComponent<SphereCollider>()->setEnabled(true);
    frame();
    EXPECT_EQ(journal, (Journal{"gate+car", "car+gate", "gate+car", "car+gate"}));
}

TEST_F(Triggers, TurningTheTriggerOffEndsTheContactWithAnExit) {
    GameObject& gate = boxAt("gate", {0, 0, 0}, Vec3(2), true);
    ballAt("car", {0, 0, 0});
    frame();
    // Both colliders stay in place and still overlap, but the pair no longer has a trigger. That
    // ends the contact with an exit, unlike removing a collider.
    gate.getComponent<BoxCollider>()->isTrigger = false;
    frame();
    EXPECT_EQ(journal, (Journal{"gate+car", "car+gate", "gate-car", "car-gate"}));
}

// The gate's first listener writes its entry before its handler acts, so "gate+car" is 1 when the
// handler cuts dispatch short. When destruction waits for the frame's end, the second listener is
// still called, giving 2, and the car hears its enter as well.
TEST_F(Triggers, DestroyingInsideAnEnterHandlerIsSafe) {
    struct Case {
        const char* name;
        std::function<void(Engine&, GameObject& gate, Component& other)> handler;
        bool carHearsEnter;  // and the gate's second listener; the car's side is dispatched after the gate's
    };
    const std::vector<Case> cases{
        {"other destroyed now", [](Engine& e, GameObject&, Component& o) { e.destroyImmediate(o.gameObject()); }, false},
        {"other destroyed at frame end", [](Engine& e, GameObject&, Component& o) { e.destroy(o.gameObject()); }, true},
        {"self destroyed now", [](Engine& e, GameObject& g, Component&) { e.destroyImmediate(g); }, false},
        {"other deactivated", [](Engine&, GameObject&, Component& o) { o.gameObject().setActive(false); }, false},
        {"both destroyed now",
         [](Engine& e, GameObject& g, Component& o) {
             e.destroyImmediate(o.gameObject());
             e.destroyImmediate(g);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        GameObject& gate = boxAt("gate", {0, 0, 0}, Vec3(2), true);
        GameObject& car = ballAt("car", {0, 0, 0});
        const Ref<GameObject> gateRef(&gate), carRef(&car);
        // A second listener on the gate after the destroying one: it must not be called on a dead object.
        gate.getComponent<Listener>()->onEnter = [&, handler = c.handler](Component& other) {
            handler(engine, gate, other);
        };
        gate.addComponent<Listener>(journal);
        frame();
        engine.runFrames(2);
        EXPECT_EQ(count(journal, "gate+car"), c.carHearsEnter ? 2 : 1);
        EXPECT_EQ(count(journal, "car+gate"), c.carHearsEnter ? 1 : 0);
        EXPECT_EQ(count(journal, "gate-car") + count(journal, "car-gate"), 0) << "no exit after a silent end";
        // The Ref is empty if the handler already destroyed the object; what survived must go
        // before the next case builds its own.
        if (gateRef) engine.destroy(*gateRef);
        if (carRef) engine.destroy(*carRef);
        engine.runFrames(1);
        EXPECT_EQ(physics.colliderCount(), 0u);
    }
}

TEST_F(Triggers, TriggerCreatedByAHandlerJoinsOnTheNextStep) {
    GameObject& gate = boxAt("gate", {0, 0, 0}, Vec3(2), true);
    ballAt("car", {0, 0, 0});
    // In the second frame the gate also enters the spawned trigger, so this handler runs again and
    // makes another. That one waits for a third step, which keeps the counts below at 1.
    gate.getComponent<Listener>()->onEnter = [&](Component&) { boxAt("spawned", {0, 0, 0}, Vec3(1), true); };
    frame();
    EXPECT_EQ(count(journal, "spawned+car"), 0);
    frame();
    EXPECT_EQ(count(journal, "spawned+car"), 1);
    EXPECT_EQ(count(journal, "car+spawned"), 1);
    EXPECT_EQ(count(journal, "spawned+gate"), 1) << "triggers touching triggers count too";
}

TEST_F(Triggers, DisabledListenersHearNothingButTheOthersDo) {
    GameObject& gate = boxAt("gate", {0, 0, 0}, Vec3(2), true);
    ballAt("car", {0, 0, 0});
    gate.getComponent<Listener>()->setEnabled(false);
    frame();
    EXPECT_EQ(journal, (Journal{"car+gate"}));
}

TEST_F(Triggers, NothingHappensWhileTimeStands) {
    boxAt("gate", {0, 0, 0}, Vec3(2), true);
    ballAt("car", {0, 0, 0});
    // The objects overlap from the start, so only the zero time scale keeps the journal empty.
    // Once time runs, the same overlap counts as a new contact.
    engine.time().timeScale = 0.0;
    engine.runFrames(3);
    EXPECT_TRUE(journal.empty());
    engine.time().timeScale = 1.0;
    frame();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(Triggers, RotatedAndScaledTriggerUsesItsWorldShape) {
    // A 1 x 1 x 1 box scaled to 6 long on its local x, then turned 90° about y: it now spans z.
    GameObject& gate = boxAt("gate", {0, 0, 0}, Vec3(1), true);
    gate.transform().setLocalScale({6, 1, 1});
    gate.transform().setEulerAngles({0, 90, 0});
    // The ball spans z from 2.45 to 2.95 and the turned box reaches 3. Without the turn or the
    // scale the box would end at 0.5 and miss it.
    GameObject& car = ballAt("car", {0, 0, 2.7f});
    car.transform().setLocalScale(Vec3(0.5f));  // radius 0.25
    frame();
    EXPECT_EQ(count(journal, "car+gate"), 1) << "inside the turned box's long side";
    car.transform().setPosition({2.7f, 0, 0});
    frame();
    EXPECT_EQ(count(journal, "car-gate"), 1) << "out where the unturned box would be";
}

}  // namespace

namespace {

// Many gates in a row, whichever way the row runs: the car entering each must be found.
TEST_F(Triggers, CarDrivingDownARowOfGatesEntersEachOnce) {
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        journal.clear();
        std::vector<Ref<GameObject>> made;
        for (int i = 0; i < 30; ++i) {
            Vec3 p{0.0f};
            // Gates stand 3 apart and the ball touches one while its centre is within 1 of it
            // along the row. At 0.5 per frame the car cannot jump over a gate, and it has a free
            // frame between two.
            p[axis] = i * 3.0f;
            p[(axis + 1) % 3] = (i % 2) * 0.4f;  // a little sideways scatter
            made.emplace_back(&boxAt("gate", p, Vec3(1), true));
        }
        GameObject& car = ballAt("car", Vec3(-2.0f));
        made.emplace_back(&car);
        for (int f = 0; f <= 200; ++f) {
            Vec3 p{0.0f};
            // The last frame puts the car at 98, past the final gate at 87, so the last exit is
            // counted too.
            p[axis] = -2.0f + f * 0.5f;
            car.transform().setPosition(p);
            frame();
        }
        EXPECT_EQ(count(journal, "car+gate"), 30);
        EXPECT_EQ(count(journal, "car-gate"), 30);
        for (const Ref<GameObject>& o : made)
            if (o) engine.destroy(*o);
    }
}

}  // namespace
