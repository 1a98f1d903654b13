/*
 * Checks when delayed, next-frame and conditional tasks run, what makes them go away, and how the
 * clocks advance. A task is tied to a host object and runs in a later tick, not inside the call
 * that scheduled it. Counters captured by reference record the runs.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace rs;

namespace {

TEST(Scheduler, ScaledDelayStopsAtTimeScaleZeroUnscaledGoesOn) {
    Engine e;
    GameObject& host = e.createGameObject("host");
    int scaled = 0, unscaled = 0, frame = 0, condition = 0;
    e.scheduler().after(host, 0.5, [&] { ++scaled; });
    e.scheduler().after(host, 0.5, [&] { ++unscaled; }, true);
    e.scheduler().nextFrame(host, [&] { ++frame; });
    e.scheduler().when(host, [] { return true; }, [&] { ++condition; });
    EXPECT_EQ(frame + condition, 0) << "nothing runs inside the scheduling call";
    e.time().timeScale = 0;
    e.runFrames(60);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(condition, 1);
    e.time().timeScale = 1;
    // The scaled delay still has its full 0.5 s to wait, as the 60 frames at time scale 0 added
    // nothing to it.
    e.runFrames(31);
    EXPECT_EQ(scaled, 1);
}

TEST(Scheduler, TasksDieWithTheirHost) {
    Engine e;
    GameObject& destroyed = e.createGameObject("d");
    GameObject& deactivated = e.createGameObject("x");
    int runs = 0;
    e.scheduler().after(destroyed, 0.1, [&] { ++runs; });
    e.scheduler().after(deactivated, 0.1, [&] { ++runs; });
    e.destroyImmediate(destroyed);
    deactivated.setActive(false);
    deactivated.setActive(true);  // coming back does not revive the dropped task
    e.runFrames(30);
    EXPECT_EQ(runs, 0);
}

TEST(Scheduler, ConditionIsPolledOncePerFrame) {
    Engine e;
    GameObject& host = e.createGameObject("host");
    int polls = 0;
    bool ran = false;
    // Each poll raises the counter, so the third frame's poll succeeds. A poll after that would
    // push the count past 3.
    e.scheduler().when(host, [&] { return ++polls == 3; }, [&] { ran = true; });
    e.runFrames(2);
    EXPECT_FALSE(ran);
    e.tick(1.0 / 60);
    EXPECT_TRUE(ran);
    e.runFrames(3);
    EXPECT_EQ(polls, 3);
}

TEST(Scheduler, CancelStopsOneTask) {
    Engine e;
    GameObject& host = e.createGameObject("host");
    int a = 0, b = 0;
    auto h = e.scheduler().nextFrame(host, [&] { ++a; });
    e.scheduler().nextFrame(host, [&] { ++b; });
    EXPECT_TRUE(h.pending());
    h.cancel();
    e.tick(1.0 / 60);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(h.pending());
}

TEST(Scheduler, TaskScheduledByATaskWaitsForTheNextFrame) {
    Engine e;
    GameObject& host = e.createGameObject("host");
    std::vector<long long> frames;
    e.scheduler().nextFrame(host, [&] {
        frames.push_back(e.time().frameCount);
        e.scheduler().nextFrame(host, [&] { frames.push_back(e.time().frameCount); });
    });
    e.runFrames(3);
    // The outer task runs in frame 1 and the inner one in frame 2; the third frame adds nothing,
    // as a task runs once.
    EXPECT_EQ(frames, (std::vector<long long>{1, 2}));
}

TEST(Time, ScaledAndUnscaledClocks) {
    Engine e;
    e.time().timeScale = 0.5;
    e.runFrames(60, 1.0 / 60);
    EXPECT_NEAR(e.time().time, 0.5, 1e-9);
    EXPECT_NEAR(e.time().unscaledTime, 1.0, 1e-9);
    EXPECT_EQ(e.time().frameCount, 60);
    e.tick(5.0);  // a stall
    // The unscaled delta is capped at a third of a second, so a 5 s tick counts as 0.333 s.
    EXPECT_NEAR(e.time().unscaledDeltaTime, 1.0 / 3.0, 1e-9);
}

}  // namespace
