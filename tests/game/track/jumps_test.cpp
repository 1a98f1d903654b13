/*
 * Drives a real controller and car into jump pads, dual gates, bonus roads and side-road pads, and
 * checks the state each leaves behind. A Rig owns an engine and a save directory; the tests move
 * time on by running frames at 60 to the second and read the components' public fields. Some
 * obstacles are met by driving, others are fired by calling their methods directly, so that the
 * moment of contact is exact. Car::cur and JumpPad::IsJump are static and outlive an engine, so
 * only one Rig may live at a time.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "game/track/BonusRoad.h"
#include "game/track/DualGates.h"
#include "game/track/FormulaGate.h"
#include "game/track/FuckignPortal.h"
#include "game/track/JumpPad.h"
#include "game/track/MegaJump.h"
#include "tests/game/runner/TouchSurface.h"

namespace {

// Both overrides are empty, so the map serves here as the holder of lastRoadPos, and whatever
// MapInstance does in these two steps is left out.
struct QuietMap : MapInstance {
    void SettingUp() override {}
    void EndRunning() override {}
};

// A controller on a straight 100 m road carrying a real car in its carrier node, the engine sound
// and the run's touch surface; the finger starts down and the run started.
struct Rig {
    Rig() {
        // The process id keeps parallel runs apart and the test name keeps tests apart. Rigs made
        // within one test share the same path, so one must be gone before the next is built: its
        // destructor deletes the whole directory.
        dir = std::filesystem::temp_directory_path() /
              ("rs_jumps_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        touch::makeSurface(e);
        JumpPad::IsJump = false;

        rs::GameObject& mapObject = e.createGameObject("Map");
        rs::GameObject& last = e.createGameObject("LastRoadPos", &mapObject.transform());
        last.transform().setLocalPosition({0, 0, 100});
        map = &mapObject.addComponent<QuietMap>();
        map->lastRoadPos = &last;

        rs::GameObject& root = e.createGameObject("PlayerCon");
        move = &e.createGameObject("MoveParent", &root.transform());
        rs::GameObject& carObject = e.createGameObject("Car", &move->transform());
        {
            rs::Engine::AwakeBatch batch(e);
            car = &carObject.addComponent<Car>();
            car->tireRootTransList = {&e.createGameObject("Wheel", &carObject.transform())};
            p = &root.addComponent<PlayerCon>();
            p->parentMoveTrans = move;
            p->carObject = &carObject;
            p->enginePrime = &e.createGameObject("Engine", &root.transform()).addComponent<EnginePrime>();
        }
        Car::cur = car;
        finger.down();
        e.runFrames(1);
        p->StartRunning();
    }
    ~Rig() {
        // Clears the static pointer while the car still exists; the engine, a member, is destroyed
        // only after this body ends.
        Car::cur.reset();
        JumpPad::IsJump = false;
        std::filesystem::remove_all(dir);
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame: 2.0 / 60.0 gives 2 frames even
    // if the product falls a hair under 2.
    void seconds(double s) { e.runFrames(static_cast<int>(s * 60.0 + 0.5)); }
    float z() const { return p->transform().position().z; }
    float carHeight() const { return car->transform().localPosition().y; }
    rs::GameObject& at(const char* name, rs::Vec3 position, rs::GameObject* parent = nullptr) {
        rs::GameObject& o = e.createGameObject(name, parent ? &parent->transform() : nullptr);
        o.transform().setLocalPosition(position);
        return o;
    }
    JumpPad& pad(float padZ) {
        rs::Engine::AwakeBatch batch(e);
        return at("Pad", {0, 0, padZ}).addComponent<JumpPad>();
    }

    rs::Engine e;
    std::filesystem::path dir;
    touch::Finger finger{e};
    PlayerCon* p = nullptr;
    Car* car = nullptr;
    QuietMap* map = nullptr;
    rs::GameObject* move = nullptr;
};

TEST(Jumps, APadThrowsTheCarInAnArcUnlessMetFromItsFarSide) {
    struct Case {
        const char* what;
        float padZ;  // from the controller's start; the car's collider is 2.4 m long
        bool wantJump;
    };
    // The controller starts at z 0, so the first pad lies ahead of it and the second 0.6 m behind
    // its centre, though still within reach of the 2.4 m collider. Both are touched, so contact
    // alone cannot decide the jump.
    const Case cases[] = {
        {"met from its near side", 6.0f, true},
        {"the controller already past its centre", -0.6f, false},
    };
    for (const Case& c : cases) {
        auto rig = std::make_unique<Rig>();
        Rig& t = *rig;
        JumpPad& jump = t.pad(c.padZ);
        float highest = 0.0f;
        bool flagged = false, steered = false;
        // Sampled after every frame, because the arc's top and the flag exist for only part of the
        // six seconds. The results latch, so a single bad frame is enough to fail the checks
        // below.
        for (int frame = 0; frame < 60 * 6; ++frame) {
            t.e.runFrames(1);
            highest = std::max(highest, t.carHeight());
            flagged = flagged || JumpPad::IsJump;
            steered = steered || (JumpPad::IsJump && t.p->isMovable);
        }
        EXPECT_TRUE(jump.isTriiger) << c.what << ": the pad is used up either way";
        EXPECT_EQ(flagged, c.wantJump) << c.what;
        // The top may fall between two frames, hence the 5 cm of slack; without a jump the highest
        // value stays at its starting 0.
        EXPECT_NEAR(highest, c.wantJump ? jump.jumpForce : 0.0f, 0.05f) << c.what << ": the arc's top";
        EXPECT_FALSE(steered) << c.what << ": no sideways moves in the air";
        EXPECT_NEAR(t.carHeight(), 0.0f, 1e-4f) << c.what << ": landed";
        EXPECT_FALSE(JumpPad::IsJump);
        EXPECT_TRUE(t.p->isMovable) << c.what;
        EXPECT_NEAR(t.p->curRunTween.timeScale(), 1.0, 1e-6) << c.what << ": running on at full speed";
    }
}

TEST(Jumps, DualGatesMetDuringAnArcDoNotFireAndWorkAfterLanding) {
    Rig t;
    rs::Engine& e = t.e;
    JumpPad& jump = t.pad(4.0f);
    DualFormulaGate* dual = nullptr;
    {
        rs::Engine::AwakeBatch batch(e);
        rs::GameObject& d = t.at("Dual", {0, 0, 50});
        dual = &d.addComponent<DualFormulaGate>();
        dual->leftGAte = &t.at("Left", {-1.35f, 0, 0}, &d).addComponent<FormulaGate>();
        dual->rightGate = &t.at("Right", {1.35f, 0, 0}, &d).addComponent<FormulaGate>();
        dual->leftGAte->isDualGate = dual->rightGate->isDualGate = true;
        dual->leftGAte->isMove = dual->rightGate->isMove = false;
    }
    struct Step {
        const char* what;
        double after;  // seconds of run before the car meets the gate
        bool wantFired;
    };
    // The waits add up: the first call comes 1.6 s into the run, the second at 4.1 s. At 3.42 m/s
    // that is some 14 m, far from the gate at z 50, so the direct calls are its only contacts.
    const Step steps[] = {{"in the air", 1.6, false}, {"landed", 2.5, true}};
    for (const Step& s : steps) {
        t.seconds(s.after);
        dual->onTriggerEnter(*t.car);
        // A contact in the air must leave the gate unused, not just without effect, or the second
        // call would find it spent.
        EXPECT_EQ(dual->isTriiger, s.wantFired) << s.what;
    }
    EXPECT_TRUE(jump.isTriiger);
}

// A bonus road of each kind, ridden with the finger: ends with the car back on the road.
struct Ride {
    const char* what;
    std::function<rs::Tween&(Rig&)> start;  // rides it; returns its run tween
    std::function<rs::Transform&(Rig&)> mover;
    std::function<bool(Rig&)> riding;
};

TEST(Jumps, LiftingTheFingerOnABonusRoadStopsItWithinTheBrakeAndHoldingResumesAtOnce) {
    // Static locals can be used in the lambdas without a capture. Each start function points its
    // own at a component in the current Rig's engine, so mover and riding are valid only after
    // start and while that Rig lives.
    static MegaJump* mega = nullptr;
    static FuckignPortal* portal = nullptr;
    const Ride rides[] = {
        {"portal",
         [](Rig& t) -> rs::Tween& {
             rs::Engine::AwakeBatch batch(t.e);
             rs::GameObject& root = t.at("Portal", {0, 0, 5});
             portal = &root.addComponent<FuckignPortal>();
             portal->moveTrans = &t.at("Move", {0, 30, 0}, &root);
             portal->endTrans = &t.at("End", {0, 30, 40}, &root);
             portal->roadObject = &t.at("Road", {0, 30, 0}, &root);
             portal->gateObject = &t.at("Gate", {0, 0, 0}, &root);
             t.e.runFrames(1);
             portal->Fuck();
             return portal->curRunTween;
         },
         [](Rig&) -> rs::Transform& { return portal->moveTrans->transform(); },
         [](Rig&) { return portal->isUpdate; }},
        {"sky road",
         [](Rig& t) -> rs::Tween& {
             rs::Engine::AwakeBatch batch(t.e);
             rs::GameObject& root = t.at("Mega", {0, 0, 5});
             mega = &root.addComponent<MegaJump>();
             mega->moveTrans = &t.at("SkyMove", {0, 10, 6}, &root);
             mega->targetShiftTrans = &t.at("Landing", {0, 0, 66}, &root);
             mega->roadObject = &t.at("Sky", {0, 10, 6}, &root);
             PathHolder& path = t.at("Path", {0, 0, 0}, &root).addComponent<PathHolder>();
             path.paths = {SubBeizerPath{{{0, 0, 0}, {0, 0, 20}, {0, 0, 40}, {0, 0, 60}}}};
             mega->pathHolder = &path;
             t.e.runFrames(1);
             mega->MEgaJump();
             // The run tween is handed out only once the jump up to the road has had its time plus
             // 0.1 s, so the caller measures the ride and not the jump.
             t.seconds(mega->jumpTime + 0.1);
             return mega->curRunTween;
         },
         [](Rig&) -> rs::Transform& { return mega->moveTrans->transform(); },
         [](Rig&) { return mega->isUpdate; }},
    };
    for (const Ride& r : rides) {
        auto rig = std::make_unique<Rig>();
        Rig& t = *rig;
        rs::Tween& run = r.start(t);
        t.seconds(0.5);
        ASSERT_TRUE(run.isActive()) << r.what;
        EXPECT_TRUE(t.p->IsLockFinger) << r.what << ": the main run's finger is off";
        EXPECT_EQ(&t.move->transform().parent()->gameObject(), &r.mover(t).gameObject())
            << r.what << ": the car rides the bonus road's mover";
        t.finger.up();
        // The margin of 0.05 s is three frames; after that, a whole further second may not shift
        // the mover by more than 0.1 mm.
        t.seconds(BonusRoad::kBrakeSeconds + 0.05);
        const float stopped = r.mover(t).position().z;
        t.seconds(1.0);
        EXPECT_NEAR(r.mover(t).position().z, stopped, 1e-4f) << r.what << ": stopped within the brake";
        EXPECT_NEAR(t.p->enginePrime->Pitch(), 0.0f, 0.6f) << r.what << ": the engine falls";
        t.finger.down();
        t.seconds(2.0 / 60.0);
        const float resumed = r.mover(t).position().z;
        t.seconds(0.5);
        // The bound is 0.5 s times 0.45 times 2.456789, about 0.55 m, so a ride that is still
        // standing or barely creeping fails.
        EXPECT_GT(r.mover(t).position().z - resumed, 0.5f * 0.45f * 2.456789f) << r.what << ": at once";
        // To its end: without the bonus-money screen the ride closes at once.
        t.seconds(30.0);
        EXPECT_FALSE(r.riding(t)) << r.what;
        EXPECT_EQ(t.move->transform().parent(), &t.p->transform()) << r.what << ": back under the controller";
        EXPECT_FALSE(t.p->IsLockFinger) << r.what;
    }
}

TEST(Jumps, TheFinishedPortalRideIgnoresTheFinger) {
    Rig t;
    rs::Engine& e = t.e;
    rs::GameObject& root = t.at("Portal", {0, 0, 5});
    FuckignPortal* portal = nullptr;
    {
        rs::Engine::AwakeBatch batch(e);
        portal = &root.addComponent<FuckignPortal>();
        portal->moveTrans = &t.at("Move", {0, 30, 0}, &root);
        // The end is only 3 m from the start, so the ride is over within the two seconds below.
        portal->endTrans = &t.at("End", {0, 30, 3}, &root);
    }
    e.runFrames(1);
    portal->Fuck();
    t.seconds(2.0);
    ASSERT_FALSE(portal->isUpdate) << "the ride is over";
    const rs::Vec3 parked = portal->moveTrans->transform().position();
    // The Rig begins with the finger down, so false, true, false makes a real change each time: a
    // release, a press and a release, all after the ride's end.
    for (bool held : {false, true, false}) {
        held ? t.finger.down() : t.finger.up();
        t.seconds(0.5);
        EXPECT_TRUE(portal->isRunNormal) << "the finished ride keeps its last state";
        EXPECT_FALSE(portal->slowDownTween.isActive()) << "and brakes nothing";
        EXPECT_EQ(portal->moveTrans->transform().position(), parked);
    }
    // The loop ends on a release, and the main run must have noticed it; this shows that the
    // finger did work while the portal ignored it.
    EXPECT_EQ(t.p->isRunNormal, false) << "the main run's own finger brakes it now";
}

}  // namespace

namespace {

TEST(Jumps, ASideRoadPadRollsTheCarOntoItsWallUntilTheFinishMarkThenBack) {
    struct Case {
        const char* what;
        bool left;
        float wantRoll;  // the car's up on the side road points across, towards the main road
    };
    // On the left wall at x -3.5 the car's up vector is +x, on the right wall at x 3.5 it is -x;
    // both point back over the road.
    const Case cases[] = {{"a left jump", true, 1.0f}, {"a right jump", false, -1.0f}};
    for (const Case& c : cases) {
        Rig t;
        FuckingSideRoadJumpPad* pad = nullptr;
        {
            rs::Engine::AwakeBatch batch(t.e);
            rs::GameObject& root = t.at("SidePad", {0, 0, 4});
            pad = &root.addComponent<FuckingSideRoadJumpPad>();
            pad->isLeftSideJump = c.left;
            pad->targetPos = &t.at("Target", {c.left ? -3.5f : 3.5f, 1.3f, 0}, &root);
            pad->finishPos = &t.at("Finish", {0, 0, 14}, &root);
        }
        t.seconds(1.0);
        ASSERT_TRUE(pad->IsOnSideRoad()) << c.what;
        t.seconds(0.5);
        const rs::Transform& car = t.car->transform();
        EXPECT_NEAR(car.localPosition().x, c.left ? -3.5f : 3.5f, 1e-3f) << c.what << ": on the wall";
        EXPECT_NEAR(car.localPosition().y, 1.3f, 1e-3f) << c.what;
        EXPECT_NEAR(car.up().x, c.wantRoll, 1e-3f) << c.what << ": turned by 90 degrees";
        EXPECT_FALSE(t.p->isMovable) << c.what << ": no steering on the side road";
        EXPECT_NEAR(t.p->curRunTween.timeScale(), 0.728, 1e-6) << c.what << ": at 72.8% speed";
        // The finish mark is 18 m from the start: back on the road once the controller passes it.
        const float z = t.z();
        // Time to the mark at 3.42 * 0.728, about 2.49 m/s, less 0.2 s. From z 5 that is 13 / 2.49
        // - 0.2, about 5.0 s, which stops roughly half a metre short. The 0.8 s that follow pass
        // the mark and leave about 0.6 s for the way down.
        t.seconds((18.0f - z) / (3.42f * 0.728f) - 0.2);
        EXPECT_TRUE(pad->IsOnSideRoad()) << c.what << ": until the finish mark";
        t.seconds(0.8);
        EXPECT_FALSE(pad->IsOnSideRoad()) << c.what;
        EXPECT_NEAR(car.localPosition().y, 0.0f, 1e-3f) << c.what << ": back on the road";
        EXPECT_NEAR(car.up().y, 1.0f, 1e-3f) << c.what << ": upright";
        EXPECT_TRUE(t.p->isMovable) << c.what;
        EXPECT_NEAR(t.p->curRunTween.timeScale(), 1.0, 1e-6) << c.what;
    }
}

}  // namespace
