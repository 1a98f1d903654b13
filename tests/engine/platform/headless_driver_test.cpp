/*
 * Runs an engine without a window through HeadlessDriver and checks how many frames each kind of
 * run takes, what the clocks show and when the quit event is raised. A counting component on one
 * object records updates and quits, and can itself ask for a quit from inside an update. The tests
 * compare its counts with the result the driver returns.
 */
#include "engine/platform/HeadlessDriver.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

struct Counter : rs::Component {
    int updates = 0;
    int quits = 0;
    // The default never matches, because updates is raised before the comparison and so starts at
    // 1.
    int requestQuitAt = -1;
    void update() override {
        if (++updates == requestQuitAt) engine().requestQuit();
    }
    void onApplicationQuit() override { ++quits; }
};

struct DriverTest : ::testing::Test {
    rs::Engine engine;
    Counter& counter = engine.createGameObject("counter").addComponent<Counter>();
};

}  // namespace

TEST_F(DriverTest, RunFramesStepsTheClocksByTheFixedStep) {
    // Halves only the scaled clock: 120 frames of 1/60 give 2 seconds unscaled and 1 second of
    // game time.
    engine.time().timeScale = 0.5;
    rs::HeadlessDriver driver(engine);
    const auto r = driver.runFrames(120);
    EXPECT_EQ(r.frames, 120);
    EXPECT_EQ(engine.time().frameCount, 120);
    EXPECT_EQ(counter.updates, 120);
    EXPECT_NEAR(engine.time().unscaledTime, 2.0, 1e-9);
    EXPECT_NEAR(engine.time().realtimeSinceStartup, 2.0, 1e-9);
    EXPECT_NEAR(engine.time().time, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(engine.time().unscaledDeltaTime, 1.0 / 60.0);
}

TEST_F(DriverTest, RunSecondsCountsFrameTimeEvenWhilePaused) {
    struct Case {
        double step, seconds;
        long long frames;
    };
    // A part of a step costs a whole frame: 0.05 seconds at a step of 0.1 runs one frame, while
    // zero seconds runs none.
    for (const Case c : {Case{1.0 / 60.0, 1.0, 60}, Case{1.0 / 30.0, 2.5, 75}, Case{0.1, 0.05, 1}, Case{0.1, 0.0, 0}}) {
        rs::Engine e;
        e.time().timeScale = 0.0;  // an offline pause must not make the run endless
        rs::HeadlessDriver driver(e, c.step);
        EXPECT_EQ(driver.runSeconds(c.seconds).frames, c.frames) << c.step << " " << c.seconds;
        EXPECT_EQ(e.time().frameCount, c.frames);
        EXPECT_EQ(e.time().time, 0.0);
    }
}

TEST_F(DriverTest, RunUntilStopsAtTheConditionOrTheCap) {
    {
        rs::HeadlessDriver driver(engine);
        const auto r = driver.runUntil([&] { return counter.updates >= 10; }, 1000);
        EXPECT_TRUE(r.conditionMet);
        EXPECT_EQ(r.frames, 10);
        EXPECT_EQ(counter.updates, 10);
    }
    {
        rs::HeadlessDriver driver(engine);
        const auto r = driver.runUntil([] { return false; }, 25);
        EXPECT_FALSE(r.conditionMet);
        EXPECT_EQ(r.frames, 25);
        // The engine and counter carry over from the block above, so 10 + 25 updates.
        EXPECT_EQ(counter.updates, 35);
    }
    {
        rs::HeadlessDriver driver(engine);
        // The condition is tested before the first frame, so one that already holds costs no
        // frames.
        const auto r = driver.runUntil([] { return true; }, 25);
        EXPECT_TRUE(r.conditionMet);
        EXPECT_EQ(r.frames, 0);
    }
}

TEST_F(DriverTest, QuitIsRaisedOnceAtTheEnd) {
    rs::HeadlessDriver driver(engine);
    // Unlike runFrames, advance steps the engine without ending the run, so more frames can follow
    // before the quit event.
    driver.advance(5);
    EXPECT_EQ(counter.quits, 0);
    EXPECT_FALSE(driver.finished());
    driver.runFrames(5);
    EXPECT_EQ(counter.quits, 1);
    // Frames still run after the quit event, giving 5 + 5 + 5 in total, but the event is not
    // raised again.
    driver.runFrames(5);
    driver.finish();
    EXPECT_EQ(counter.quits, 1);
    EXPECT_EQ(driver.framesRun(), 15);
}

TEST_F(DriverTest, AQuitRequestEndsTheRunEarly) {
    counter.requestQuitAt = 7;
    rs::HeadlessDriver driver(engine);
    const auto r = driver.runFrames(100);
    // The frame that makes the request is completed and counted.
    EXPECT_EQ(r.frames, 7);
    EXPECT_TRUE(r.quitRequested);
    EXPECT_EQ(counter.quits, 1);
}
