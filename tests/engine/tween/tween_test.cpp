/*
 * Checks the life of single tweens: clocks and time scales, delay, loops, callback order, killing,
 * completing and the loss of the target. Tests create tweens on the fixture's TweenManager,
 * advance them with step(), or with engine.tick() where the engine's time scale matters, and
 * compare the values written and the callbacks counted. Tween handles are kept to steer a running
 * tween or to ask whether it is still active. Several results depend on the order of work inside
 * one update: a tween made earlier runs before a later one, and a tween made in a callback waits
 * for the next update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

using namespace rs;

namespace {

// Updates by hand in exact binary steps, so times compare exactly.
struct TweenFixture : ::testing::Test {
    // Declared first because the references below are taken from it while the fixture is being
    // built.
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    GameObject& mover = engine.createGameObject("mover");
    Transform& t = mover.transform();

    void step(double seconds, int times = 1) {
        for (int i = 0; i < times; ++i) tweens.update(seconds, seconds);
    }
};

TEST_F(TweenFixture, EngineTimeScaleZeroStopsScaledTweensButNotUnscaledOnes) {
    float scaled = 0.0f, unscaled = 0.0f;
    tweens.fromTo(0.0f, 1.0f, 1.0, [&](float v) { scaled = v; }).setEase(Ease::Linear);
    tweens.fromTo(0.0f, 1.0f, 1.0, [&](float v) { unscaled = v; }).setEase(Ease::Linear).setUnscaled();
    // Two ticks at scale 0 give the scaled tween no time, while the unscaled one collects 0.5 s.
    // Putting the scale back to 1 lets the first go on from 0, with nothing to catch up.
    engine.time().timeScale = 0.0;
    engine.tick(0.25);
    engine.tick(0.25);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_FLOAT_EQ(unscaled, 0.5f);
    engine.time().timeScale = 1.0;
    engine.tick(0.25);
    EXPECT_FLOAT_EQ(scaled, 0.25f);
    EXPECT_FLOAT_EQ(unscaled, 0.75f);
    // The manager's own scale applies to both clocks.
    tweens.setTimeScale(2.0);
    // 0.125 s at the manager's scale of 2 counts as 0.25 s, which takes the two values from 0.25
    // to 0.5 and from 0.75 to 1.
    engine.tick(0.125);
    EXPECT_FLOAT_EQ(scaled, 0.5f);
    EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(TweenFixture, KillAllRunsNoCallbacksEvenFromInsideACallback) {
    int completions = 0, kills = 0;
    Tween a = tweens.move(t, {1, 0, 0}, 1.0).onComplete([&] { ++completions; }).onKill([&] { ++kills; });
    float cover = 0.0f;
    // Declared out here so that the handle assigned inside the callback can be checked after the
    // update.
    Tween uncover;
    // A covering tween whose completion stops everything, then starts a tween of its own.
    tweens.fromTo(0.0f, 1.0f, 0.5, [&](float v) { cover = v; }).onComplete([&] {
        tweens.killAll();
        uncover = tweens.fromTo(1.0f, 0.0f, 0.5, [&](float v) { cover = v; }).setEase(Ease::Linear);
    });
    tweens.fromTo(0, 10, 2.0, [](int) {}).onComplete([&] { ++completions; });
    // The second step completes the covering tween at 0.5 s, so killAll runs while the manager is
    // in the middle of an update. The two other tweens must end without any callback, onKill
    // included.
    step(0.25, 2);
    EXPECT_FALSE(a.isActive());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(cover, 1.0f) << "the tween made after the kill waits for the next update";
    ASSERT_TRUE(uncover.isActive()) << "a tween made after killAll survives it";
    EXPECT_EQ(tweens.activeCount(), 1u);
    // 0.25 s into a tween of 0.5 s from 1 to 0 gives 0.5, which shows that its time began with
    // this update.
    step(0.25);
    EXPECT_FLOAT_EQ(cover, 0.5f);
    step(1.0);
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_EQ(tweens.killAll(), 0);
}

TEST_F(TweenFixture, KillCompletingJumpsToTheEndKillWithoutDoesNot) {
    std::vector<std::string> log;
    Tween a = tweens.move(t, {4, 0, 0}, 2.0).setDelay(1.0)
                  .onComplete([&] { log.push_back("a complete"); }).onKill([&] { log.push_back("a kill"); });
    GameObject& other = engine.createGameObject("other");
    Tween b = tweens.move(other.transform(), {4, 0, 0}, 2.0).setEase(Ease::Linear)
                  .onComplete([&] { log.push_back("b complete"); }).onKill([&] { log.push_back("b kill"); });
    step(0.5);
    // At 0.5 s a is still inside its 1 s delay. Killing with `true` runs onComplete and then
    // onKill.
    a.kill(true);
    // A plain kill leaves the object where it is, at 0.5 / 2 * 4 = 1, and skips onComplete. It
    // does run onKill, unlike killAll.
    b.kill();
    EXPECT_EQ(t.position(), Vec3(4, 0, 0)) << "completing a tween still in its delay starts and ends it";
    EXPECT_FLOAT_EQ(other.transform().position().x, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a complete", "a kill", "b kill"}));
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());

    // An endless tween completes at the end of its loop.
    int done = 0;
    Tween spin = tweens.rotate(t, Vec3(0, 360, 0), 1.0, RotateMode::Beyond360, TweenSpace::Local)
                     .setEase(Ease::Linear).setLoops(-1).onComplete([&] { ++done; });
    // Five steps make 1.25 s, a quarter into the second turn. Completing goes on to the end of
    // that turn, which is the starting orientation again.
    step(0.25, 5);
    spin.complete();
    EXPECT_EQ(done, 1);
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-5f) << "a whole turn";
}

TEST_F(TweenFixture, SpeedBasedMoveTakesDistanceOverSpeedFromWhereItStarts) {
    t.setPosition({0, 0, 0});
    bool done = false;
    Tween run = tweens.move(t, {0, 0, 10}, 4.0).setSpeedBased().setEase(Ease::Linear).setDelay(0.5)
                    .onComplete([&] { done = true; });
    step(0.25);
    t.setPosition({0, 0, 2});  // the distance is taken when the tween starts, after its delay
    // Uses up the delay of 0.5 s and starts the tween. From z = 2 the distance is 8, and at speed
    // 4 that takes 2 s; measured from the first position it would have been 2.5 s.
    step(0.25);
    EXPECT_DOUBLE_EQ(run.duration(), 2.0);
    // 1.5 s at speed 4 covers 6, from z = 2 to 8.
    step(0.5, 3);
    EXPECT_FLOAT_EQ(t.position().z, 8.0f);
    EXPECT_FALSE(done);
    step(0.5);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(t.position().z, 10.0f);
}

TEST_F(TweenFixture, PerTweenTimeScaleDrivenByAnotherTween) {
    // A car on a speed-based run: standing still at time scale 0, then launched by a value tween.
    Tween run = tweens.move(t, {0, 0, 100}, 10.0).setSpeedBased().setEase(Ease::Linear).setTimeScale(0.0);
    step(0.5);
    EXPECT_EQ(t.position().z, 0.0f);
    // Made after `run`, so in each update `run` moves first and meets the scale set by the update
    // before.
    tweens.fromTo(0.0f, 1.0f, 1.0, [&](float v) { run.setTimeScale(2.0 * v); }).setEase(Ease::Linear);
    // The first step moves nothing and ends with the scale at 2 * 0.5 = 1. The second covers 10 *
    // 0.5 = 5 and ends with the scale at 2, so the next half second covers 10 more.
    step(0.5, 2);  // the scale was 0 for the first step, 1 for the second
    EXPECT_FLOAT_EQ(t.position().z, 5.0f);
    step(0.5);  // 2 from now on
    EXPECT_FLOAT_EQ(t.position().z, 15.0f);
    EXPECT_DOUBLE_EQ(run.timeScale(), 2.0);
}

TEST_F(TweenFixture, NegativeTimeScaleRunsBackAndStopsAtTheStartWithoutCompleting) {
    int completions = 0, steps = 0;
    Tween run = tweens.move(t, {10, 0, 0}, 1.0).setEase(Ease::Linear)
                    .onComplete([&] { ++completions; }).onStepComplete([&] { ++steps; });
    step(0.5);
    EXPECT_FLOAT_EQ(t.position().x, 5.0f);
    run.setTimeScale(-1.0);
    step(0.25);
    EXPECT_FLOAT_EQ(t.position().x, 2.5f);
    // Only 0.25 s are left to run back, so the clock stops at 0 and drops the rest.
    step(1.0);
    EXPECT_EQ(t.position().x, 0.0f);
    EXPECT_TRUE(run.isActive()) << "rolled back to the start, it waits there";
    step(1.0);
    EXPECT_EQ(t.position().x, 0.0f);
    EXPECT_EQ(completions + steps, 0);
    run.setTimeScale(1.0);  // and goes forward again
    // Exactly 1 s forward reaches the end. Had the time spent waiting at the start been counted as
    // negative, this would fall short.
    step(0.5, 2);
    EXPECT_EQ(t.position().x, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(steps, 1);
}

TEST_F(TweenFixture, LoopsRestartYoyoAndIncremental) {
    float restart = 0, yoyo = 0, incremental = 0;
    int yoyoSteps = 0;
    bool yoyoDone = false;
    tweens.fromTo(0.0f, 4.0f, 1.0, [&](float v) { restart = v; }).setEase(Ease::Linear).setLoops(3);
    tweens.fromTo(0.0f, 4.0f, 1.0, [&](float v) { yoyo = v; }).setEase(Ease::Linear).setLoops(2, LoopType::Yoyo)
        .onStepComplete([&] { ++yoyoSteps; }).onComplete([&] { yoyoDone = true; });
    tweens.fromTo(0.0f, 4.0f, 1.0, [&](float v) { incremental = v; }).setEase(Ease::Linear)
        .setLoops(3, LoopType::Incremental);
    // A quarter into the second loop, restart gives 4 * 0.25 = 1, yoyo gives 4 * 0.75 = 3, and
    // incremental adds one finished loop: 4 + 1 = 5.
    step(0.25, 5);  // 1.25 s
    EXPECT_FLOAT_EQ(restart, 1.0f);
    EXPECT_FLOAT_EQ(yoyo, 3.0f) << "the second loop plays backwards";
    EXPECT_FLOAT_EQ(incremental, 5.0f);
    step(0.25, 3);  // 2 s
    EXPECT_EQ(yoyo, 0.0f) << "a yoyo pair ends back at the start";
    EXPECT_EQ(yoyoSteps, 2);
    EXPECT_TRUE(yoyoDone);
    // Reaches 3 s, the end of the third loop. Restart stays at its end value, and incremental has
    // added up 3 * 4 = 12.
    step(1.0);
    EXPECT_EQ(restart, 4.0f);
    EXPECT_EQ(incremental, 12.0f);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// However a tween gets to a time (small steps, one jump over several loops, or back across a loop's
// start), it shows the value of the loop that time is in.
TEST_F(TweenFixture, EveryWayOfReachingATimeFindsItsLoop) {
    struct Case {
        const char* how;
        LoopType type;
        std::vector<double> steps;  // seconds, in order; the clock runs backwards after a 0
        float expected;
    };
    // The expected values follow from the final time. 3.25 s is a quarter into the fourth loop:
    // yoyo runs backwards there and gives 3, incremental gives 3 * 4 + 1 = 13. Going from 2.25 s
    // back by 0.5 s lands at 1.75 s: restart gives 3, yoyo gives 1.
    const Case cases[] = {
        {"small steps into the third loop", LoopType::Restart, std::vector<double>(9, 0.25), 1.0f},
        {"one jump into the third loop", LoopType::Restart, {2.25}, 1.0f},
        {"one jump into the fourth loop", LoopType::Yoyo, {3.25}, 3.0f},
        {"small steps, yoyo", LoopType::Yoyo, std::vector<double>(13, 0.25), 3.0f},
        {"a jump, incremental", LoopType::Incremental, {3.25}, 13.0f},
        {"back across a loop's start", LoopType::Restart, {2.25, 0, 0.5}, 3.0f},
        {"back across a yoyo turn", LoopType::Yoyo, {2.25, 0, 0.5}, 1.0f},
        {"back two loops at once", LoopType::Incremental, {3.25, 0, 2.0}, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        float v = -1.0f;
        // Six loops last 6 s, longer than any case runs, so no case reaches the end of the tween.
        Tween tw = tweens.fromTo(0.0f, 4.0f, 1.0, [&](float x) { v = x; }).setEase(Ease::Linear).setLoops(
            6, c.type);
        for (double s : c.steps) {
            // A 0 is a marker and not a step: it turns the clock round for the steps that follow.
            if (s == 0.0) {
                tw.setTimeScale(-1.0);
                continue;
            }
            step(s);
        }
        EXPECT_FLOAT_EQ(v, c.expected);
        // The setter refers to `v`, which ends with this pass of the loop, so the tween must not
        // live on into the next case.
        tw.kill();
    }
}

TEST_F(TweenFixture, DelayAndCallbackOrder) {
    std::vector<std::string> log;
    float v = -1.0f;
    tweens.fromTo(0.0f, 1.0f, 0.5, [&](float x) { v = x; }).setDelay(0.5).setLoops(2)
        .onStart([&] { log.push_back("start"); })
        .onUpdate([&] { log.push_back("update"); })
        .onStepComplete([&] { log.push_back("step"); })
        .onComplete([&] { log.push_back("complete"); })
        .onKill([&] { log.push_back("kill"); });
    step(0.25);
    EXPECT_EQ(v, -1.0f) << "nothing is written during the delay";
    EXPECT_TRUE(log.empty());
    // The first of these steps ends the delay and brings "start" with an update at time 0. Four
    // more cover the two loops of 0.5 s, which makes five updates in all, with "step" after the
    // third and the fifth.
    step(0.25, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "update", "update", "step", "update", "update",
                                              "step", "complete", "kill"}));
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenFixture, TweenOnADestroyedObjectDiesSilently) {
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    Tween move = tweens.move(t, {5, 5, 5}, 1.0).onUpdate(count).onComplete(count).onKill(count);
    float value = 0.0f;
    Tween linked = tweens.fromTo(0.0f, 1.0f, 1.0, [&](float x) { value = x; }).setLink(mover).onComplete(count);
    GameObject& bystander = engine.createGameObject("bystander");
    Tween other = tweens.move(bystander.transform(), {1, 0, 0}, 1.0);
    step(0.25);
    // The first step already counted an onUpdate. From here on, any count comes from after the
    // object was destroyed.
    callbacks = 0;
    const float before = value;
    engine.destroyImmediate(mover);
    // Two seconds are longer than the tweens last, so `other` completes while the two tied to the
    // destroyed object stay silent.
    step(0.25, 8);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(value, before);
    EXPECT_FALSE(move.isActive());
    EXPECT_FALSE(linked.isActive());
    EXPECT_FALSE(other.isActive()) << "completed normally";
    EXPECT_EQ(bystander.transform().position(), Vec3(1, 0, 0));
    move.kill(true);  // a kept handle is harmless
    move.setEase(Ease::InBack).onComplete(count).play();
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenFixture, KillByTargetStopsOnlyThatObjectsTweens) {
    GameObject& other = engine.createGameObject("other");
    int completions = 0;
    tweens.move(t, {1, 0, 0}, 1.0).onComplete([&] { ++completions; });
    tweens.scale(t, 2.0f, 1.0).onComplete([&] { ++completions; });
    Tween kept = tweens.move(other.transform(), {1, 0, 0}, 1.0);
    // Completes both tweens on the object and returns how many it killed. The later call finds
    // none left and returns 0.
    EXPECT_EQ(tweens.kill(mover, true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(t.localScale(), Vec3(2.0f));
    EXPECT_TRUE(kept.isActive());
    EXPECT_EQ(tweens.kill(mover), 0);
}

TEST_F(TweenFixture, TweensMadeInCallbacksStartOnTheNextUpdate) {
    float second = -1.0f;
    int made = 0;
    tweens.fromTo(0.0f, 1.0f, 0.25, [](float) {}).onUpdate([&] {
        ++made;
        tweens.fromTo(0.0f, 1.0f, 1.0, [&](float v) { second = v; }).setEase(Ease::Linear);
    });
    // The outer tween lasts one step, so its onUpdate runs once and makes a single inner tween.
    step(0.25);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(second, -1.0f);
    step(0.25);
    EXPECT_FLOAT_EQ(second, 0.25f);
}

TEST_F(TweenFixture, PauseFromRelativeAndValueKinds) {
    int count = 0;
    Vec4 color{1, 0, 0, 1};
    Vec2 uv{0, 0};
    Tween counter = tweens.fromTo(0, 10, 1.0, [&](int v) { count = v; }).setEase(Ease::Linear);
    tweens.alpha([&] { return color; }, [&](Vec4 c) { color = c; }, 0.0f, 1.0).setEase(Ease::Linear);
    tweens.to<Vec2>([&] { return uv; }, [&](Vec2 v) { uv = v; }, {2, 4}, 1.0).setEase(Ease::Linear).setRelative();
    t.setLocalScale(Vec3(3.0f));
    tweens.scale(t, 0.0f, 1.0).from().setEase(Ease::Linear);  // from 0 back up to 3
    // From here `counter` and the others drift apart: it pauses for the next 0.25 s and ends at
    // 0.375 s, where 3.75 rounds to 4, while the others reach 0.625 s.
    step(0.25);
    EXPECT_EQ(count, 2) << "2.5 rounds half to even";
    counter.pause();
    EXPECT_FALSE(counter.isPlaying());
    step(0.25);
    EXPECT_EQ(count, 2);
    counter.play();
    step(0.125);
    EXPECT_EQ(count, 4);
    // The others ran all 0.625 s.
    EXPECT_EQ(color, Vec4(1, 0, 0, 0.375f)) << "alpha leaves the colour alone";
    EXPECT_EQ(uv, Vec2(1.25f, 2.5f));
    // from() makes 0 the start and the current 3 the end, so 0.625 s gives 3 * 0.625 = 1.875.
    EXPECT_FLOAT_EQ(t.localScale().x, 1.875f);
}

}  // namespace
