/*
 * Plays small JSON controllers on a tree of game objects and checks where the animated nodes end
 * up. The fixture builds the tree, puts an Animator on its root and parses one shared controller;
 * a test then sets triggers or calls Play(), lets engine ticks advance the clips, and reads the
 * transforms and the state name. Time comes from those ticks alone, so expected poses can be
 * worked out from the keys. The AnimatorContent tests need no engine: they parse broken
 * controllers and compare the reported problem, and check the hash behind trigger lookups.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

using namespace rs;

namespace {

// A figure with one arm. "Idle" holds the arm down and bobs the body, "Wave" holds it up at 90
// degrees, "Reach" moves the hand once from 0 to 2 over a second, "Spin" turns the body a full
// turn every second, endlessly, and "Fall" runs once and hands over to "Lie".
constexpr const char* kController = R"({
  "defaultState": "Idle",
  "crossFade": 0.25,
  "clips": {
    "Idle":  {"length": 1, "tracks": [
      {"node": "Body/Arm", "property": "rotation", "keys": [[0, 0, 0, 0]]},
      {"node": "Body", "property": "position", "keys": [[0, 0, 0, 0], [0.5, 0, 1, 0], [1, 0, 0, 0]]}]},
    "Wave":  {"length": 1, "tracks": [{"node": "Body/Arm", "property": "rotation", "keys": [[0, 90, 0, 0]]}]},
    "Reach": {"length": 1, "loop": false, "tracks": [
      {"node": "Body/Arm/Hand", "property": "position", "keys": [[0, 0, 0, 0], [1, 2, 0, 0]]}]},
    "Spin":  {"length": 1, "tracks": [
      {"node": "Body", "property": "scale", "keys": [[0, 1, 1, 1], [1, 3, 1, 1]]}]},
    "Fall":  {"length": 0.5, "loop": false, "tracks": [
      {"node": "Body", "property": "rotation", "keys": [[0, 0, 0, 0], [0.5, -90, 0, 0]]}]},
    "Lie":   {"length": 1, "tracks": [{"node": "Body", "property": "rotation", "keys": [[0, -90, 0, 0]]}]}
  },
  "states": [
    {"name": "Idle"}, {"name": "Wave"}, {"name": "Reach"}, {"name": "Spin"},
    {"name": "Fall", "next": "Lie"}, {"name": "Lie"}, {"name": "FastReach", "clip": "Reach", "speed": 2}
  ],
  "transitions": [
    {"trigger": "Wave", "to": "Wave"},
    {"trigger": "Fall", "to": "Fall", "duration": 0},
    {"trigger": "Spin", "to": "Spin", "duration": 0},
    {"trigger": "Reach", "from": "Wave", "to": "Reach", "duration": 0}
  ]
})";

// Members are built in this order, so the engine exists before its objects and each parent before
// its child. The Animator sits on the figure, and the clips' node paths, such as "Body/Arm/Hand",
// start below it.
struct AnimFixture : ::testing::Test {
    Engine engine;
    GameObject& figure = engine.createGameObject("Figure");
    GameObject& body = engine.createGameObject("Body", &figure.transform());
    GameObject& arm = engine.createGameObject("Arm", &body.transform());
    GameObject& hand = engine.createGameObject("Hand", &arm.transform());
    Animator& anim = figure.addComponent<Animator>();

    void SetUp() override {
        anim.setController(AnimatorController::parse(Json::parse(kController), "Figure", "Figure.json"));
    }
    // Frames of 1/64 s: binary steps keep times exact.
    void seconds(double s) {
        // Seconds become a whole number of ticks: 0.125 gives 8 and 1.5 gives 96. Rounding keeps a
        // product that falls just short of a whole number from losing a tick.
        for (int i = 0, n = static_cast<int>(std::lround(s * 64)); i < n; ++i) engine.tick(1.0 / 64);
    }
    // The signed difference from 0, so that a pitch of -90 is not read as 270.
    static float pitch(const GameObject& o) { return deltaAngle(0.0f, o.transform().localEulerAngles().x); }
    float armPitch() const { return pitch(arm); }
};

TEST_F(AnimFixture, StartsInTheDefaultStateAndATriggerMovesToItsState) {
    EXPECT_EQ(anim.CurrentStateName(), "Idle");
    anim.SetTrigger("Wave");
    // One tick is enough to take the transition. The state's name changes at once, while the fade
    // into its pose has only begun.
    seconds(1.0 / 64);
    EXPECT_EQ(anim.CurrentStateName(), "Wave");
    EXPECT_FALSE(anim.IsTriggerSet(AnimatorHash("Wave"))) << "a transition uses its trigger up";
    // Half a second outlasts the default fade of 0.25 s, so the arm shows Wave's pose alone.
    seconds(0.5);
    EXPECT_NEAR(armPitch(), 90.0f, 0.01f);
}

TEST_F(AnimFixture, ACrossFadeBlendsFromThePresentPoseToTheNewState) {
    anim.SetTrigger("Wave");
    // Eight ticks put the fade at one half, and the arm halfway between Idle's 0 and Wave's 90
    // degrees.
    seconds(0.125);  // half of the 0.25 s fade
    EXPECT_TRUE(anim.IsInTransition());
    EXPECT_NEAR(armPitch(), 45.0f, 0.01f);
    // Eight more ticks add up to exactly 16/64 = 0.25 s, so the fade has ended and not merely come
    // close.
    seconds(0.125);
    EXPECT_FALSE(anim.IsInTransition());
    EXPECT_NEAR(armPitch(), 90.0f, 0.01f);
    // The body's bob belongs to Idle only: after the fade it is back at rest.
    EXPECT_NEAR(body.transform().localPosition().y, 0.0f, 1e-5f);
}

// Where each state has the animated node after a given play time.
TEST_F(AnimFixture, OnceHoldsItsLastKeyWhileLoopWrapsAround) {
    // Reach moves 2 units in a second, so 0.25 s gives 0.5; at double speed the same time reaches
    // 0.5 s of the clip and gives 1. Spin scales from 1 to 3, so 0.25 s gives 1.5, and 1.25 s
    // wraps to the same point.
    const struct {
        const char* state;
        double time;
        float expected;
        const char* why;
    } cases[] = {
        {"Reach", 0.25, 0.5f, "keys are interpolated"},
        {"Reach", 1.5, 2.0f, "a clip that runs once holds its last key"},
        {"FastReach", 0.25, 1.0f, "a state's speed scales its clip"},
        {"Spin", 0.25, 1.5f, "scale keys are interpolated"},
        {"Spin", 1.25, 1.5f, "a looping clip starts over"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.time) + ": " + c.why);
        // Play() starts the state from zero without a fade, so the cases can share one figure. The
        // second Spin case depends on it: carried on from the first it would stand at 1.5 s, half
        // through the clip, with a scale of 2.
        anim.Play(c.state);
        seconds(c.time);
        // Spin animates the body's scale; the other cases move the hand.
        const float got = std::string(c.state) == "Spin" ? body.transform().localScale().x : hand.transform().localPosition().x;
        EXPECT_NEAR(got, c.expected, 1e-4f);
    }
}

TEST_F(AnimFixture, AClipThatRunsOnceHandsOverToTheStateNamedNext) {
    anim.SetTrigger("Fall");
    // Fall's transition has duration 0, so no fade is mixed in: half of the 0.5 s clip is half of
    // the -90 degrees.
    seconds(0.25);
    EXPECT_EQ(anim.CurrentStateName(), "Fall");
    EXPECT_NEAR(pitch(body), -45.0f, 0.5f);
    // Now 0.75 s have passed since the trigger, more than Fall's length, and Lie has taken over
    // without a trigger.
    seconds(0.5);
    EXPECT_EQ(anim.CurrentStateName(), "Lie");
    // Long enough for any default fade into Lie to be over as well.
    seconds(1.0);
    EXPECT_NEAR(pitch(body), -90.0f, 0.01f) << "the figure stays down";
}

TEST_F(AnimFixture, ATriggerWaitsForItsStateAndResetAllForgetsIt) {
    anim.SetTrigger("Reach");  // only leads out of Wave
    seconds(0.25);
    EXPECT_EQ(anim.CurrentStateName(), "Idle");
    EXPECT_TRUE(anim.IsTriggerSet(AnimatorHash("Reach"))) << "an unused trigger stays set";

    anim.SetTrigger("Spin");
    anim.ResetAllTriggers();
    // Wave is the state Reach waits for, and Spin's transition names no "from" state. Had either
    // trigger survived the reset, the ticks that follow would leave Wave.
    anim.Play("Wave");
    seconds(0.25);
    EXPECT_EQ(anim.CurrentStateName(), "Wave") << "the forgotten Reach and Spin do not fire";

    anim.SetTrigger("Reach");
    seconds(1.0 / 64);
    EXPECT_EQ(anim.CurrentStateName(), "Reach") << "a trigger set again fires from its state";
}

TEST_F(AnimFixture, TimeScaleZeroFreezesItUnlessItRunsOnUnscaledTime) {
    anim.Play("Reach");
    seconds(0.25);
    // The hand stands at 0.5 after a quarter of Reach. A full second of ticks with a time scale of
    // 0 must leave it there.
    engine.time().timeScale = 0.0;
    seconds(1.0);
    EXPECT_NEAR(hand.transform().localPosition().x, 0.5f, 1e-4f);
    anim.SetTrigger("Spin");
    seconds(1.0);
    EXPECT_EQ(anim.CurrentStateName(), "Spin") << "a trigger still switches the state";
    EXPECT_FLOAT_EQ(anim.StateTime(), 0.0f) << "but the new state does not advance";

    // The time scale is still 0, so the quarter second that Spin now advances can only come from
    // unscaled time.
    anim.unscaledTime = true;
    seconds(0.25);
    EXPECT_NEAR(body.transform().localScale().x, 1.5f, 1e-4f);
}

TEST_F(AnimFixture, PlayingAnUnknownStateChangesNothing) {
    anim.Play("Wave");
    // No state has this name. The call must neither throw nor disturb the state already playing.
    anim.Play("Dance");
    EXPECT_EQ(anim.CurrentStateName(), "Wave");
}

TEST_F(AnimFixture, ADestroyedNodeIsSkipped) {
    anim.Play("Reach");
    // The hand is the target of Reach's one track and is gone before the first tick. The state
    // must go on playing with nothing left to move.
    engine.destroyImmediate(hand);
    seconds(0.5);
    EXPECT_EQ(anim.CurrentStateName(), "Reach");
}

// Bad controllers name the file, the JSON path and what was expected there.
TEST(AnimatorContent, EveryProblemNamesFileAndPath) {
    // Each controller has one fault, with the JSON path where it must be reported and a part of
    // the expected message. In the key cases a time of 2 lies outside a clip of length 1, and 0.2
    // after 0.5 breaks the order.
    const struct {
        const char* json;
        const char* pointer;
        const char* message;
    } cases[] = {
        {R"({"states": [{"name": "A"}]})", "/clips", "expected an object of clips"},
        {R"({"clips": {"A": {"tracks": []}}, "states": [{"name": "A"}]})", "/clips/A/length", "length in seconds"},
        {R"({"clips": {"A": {"length": 1, "tracks": [{"node": "X", "property": "colour", "keys": [[0,0,0,0]]}]}},
            "states": [{"name": "A"}]})", "/clips/A/tracks/0/property", "one of position, rotation, scale"},
        {R"({"clips": {"A": {"length": 1, "tracks": [{"node": "X", "property": "scale", "keys": [[0,1,1]]}]}},
            "states": [{"name": "A"}]})", "/clips/A/tracks/0/keys/0", "a key [time, x, y, z]"},
        {R"({"clips": {"A": {"length": 1, "tracks": [{"node": "X", "property": "scale", "keys": [[2,1,1,1]]}]}},
            "states": [{"name": "A"}]})", "/clips/A/tracks/0/keys/0/0", "outside the clip's length"},
        {R"({"clips": {"A": {"length": 1, "tracks": [{"node": "X", "property": "scale",
            "keys": [[0.5,1,1,1], [0.2,1,1,1]]}]}}, "states": [{"name": "A"}]})", "/clips/A/tracks/0/keys/1/0", "time order"},
        {R"({"clips": {"A": {"length": 1, "tracks": []}}, "states": [{"name": "B"}]})", "/states/0/name", "no clip named \"B\""},
        {R"({"clips": {"A": {"length": 1, "tracks": []}}, "states": [{"name": "A", "next": "C"}]})", "/states/0/next",
         "no state named \"C\""},
        {R"({"clips": {"A": {"length": 1, "tracks": []}}, "states": [{"name": "A"}], "defaultState": "Z"})",
         "/defaultState", "no state named \"Z\""},
        {R"({"clips": {"A": {"length": 1, "tracks": []}}, "states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
         "/transitions/0/trigger", "a trigger name"},
        {R"({"clips": {"A": {"length": 1, "tracks": []}}, "states": [{"name": "A"}],
            "transitions": [{"trigger": "Go", "to": "Nowhere"}]})", "/transitions/0/to", "no state named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            AnimatorController::parse(Json::parse(c.json), "Bad", "anims/Bad.json");
            // Reached when parse() does not throw, which means a broken controller was taken.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            // Stops the test before the first issue is read from an empty list. Later issues, if
            // there are any, are not compared.
            ASSERT_FALSE(e.issues().empty());
            EXPECT_EQ(e.issues()[0].file, "anims/Bad.json");
            EXPECT_EQ(e.issues()[0].pointer, c.pointer);
            EXPECT_NE(e.issues()[0].message.find(c.message), std::string::npos) << e.issues()[0].message;
        }
    }
}

TEST(AnimatorContent, TheHashIsFnv1a) {
    // Known FNV-1a values: the empty string is the offset basis, "a" is 0xe40c292c.
    EXPECT_EQ(static_cast<uint32_t>(AnimatorHash("")), 2166136261u);
    // One round of the hash: the offset basis is xored with 0x61, the code of "a", and multiplied
    // by 16777619 modulo 2^32. The casts matter because both expected values exceed 2147483647 and
    // would be negative as signed 32-bit numbers.
    EXPECT_EQ(static_cast<uint32_t>(AnimatorHash("a")), 0xe40c292cu);
}

}  // namespace
