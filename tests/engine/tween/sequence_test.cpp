/*
 * Checks how a Sequence lays child tweens, gaps and callbacks on one time line and carries them
 * through loops, reversal, completion and the loss of a target. Tests build a sequence from tweens
 * of the same TweenManager, advance it with step(), and compare a log of timed events or the
 * values the children wrote. Once appended, a child follows the sequence's clock and not its own
 * handle. The steps are binary fractions, so times add up exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

using namespace rs;

namespace {

struct SequenceFixture : ::testing::Test {
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    std::vector<std::string> log;
    double now = 0.0;

    // `now` moves before the update, so a callback logs the time that this update reaches, not the
    // time it began at.
    void step(double seconds, int times = 1) {
        for (int i = 0; i < times; ++i) {
            now += seconds;
            tweens.update(seconds, seconds);
        }
    }
    // A tween that logs when it starts and completes, with the time of the update.
    Tween logged(const std::string& name, double duration) {
        // The callbacks run in later updates, so they hold a copy of `name` and not the reference,
        // which may be gone by then.
        return tweens.fromTo(0.0f, 1.0f, duration, [](float) {})
            .onStart([this, name] { log.push_back(name + " start " + std::to_string(now)); })
            .onComplete([this, name] { log.push_back(name + " end " + std::to_string(now)); });
    }
    void note(const std::string& what) { log.push_back(what + " " + std::to_string(now)); }
};

TEST_F(SequenceFixture, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
    Sequence seq = tweens.sequence();
    seq.append(logged("a", 1.0))                           // 0 .. 1
        .join(logged("b", 0.5))                            // 0 .. 0.5
        .appendInterval(0.5)                               // 1 .. 1.5
        .appendCallback([this] { note("cb"); })           // 1.5
        .append(logged("c", 0.5).setDelay(0.25))           // 1.5 .. 2.25, starts at 1.75
        .insert(0.25, logged("d", 0.25))                   // 0.25 .. 0.5
        .insertCallback(1.0, [this] { note("at1"); });
    seq.onComplete([this] { note("seq end"); });
    // The delay of c counts towards the length: 1.5 + 0.25 + 0.5 = 2.25. The joined and inserted
    // tweens end earlier and do not extend it.
    EXPECT_DOUBLE_EQ(seq.duration(), 2.25);
    step(0.25, 10);
    const std::vector<std::string> expected{
        "a start 0.250000", "b start 0.250000",  // the first update starts what begins at 0
        "d start 0.250000", "b end 0.500000",  "d end 0.500000", "a end 1.000000",
        "at1 1.000000",     "cb 1.500000",     "c start 1.750000", "c end 2.250000",
        "seq end 2.250000",
    };
    // Order within one update is checked too: at 0.5 b ends before d, and at 1.0 a ends before the
    // callback placed at that time.
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(SequenceFixture, ChildrenPlayInOrderOnOneTransformAndLoopsRewindThem) {
    GameObject& box = engine.createGameObject("box");
    Transform& t = box.transform();
    int callbacks = 0;
    Sequence seq = tweens.sequence();
    // Both moves are made while the box is at the origin, so the second must read its start when
    // its turn comes. At 1.5 s it is then half way from (4, 0, 0) to (4, 4, 0).
    seq.append(tweens.move(t, {4, 0, 0}, 1.0).setEase(Ease::Linear))
        .append(tweens.move(t, {4, 4, 0}, 1.0).setEase(Ease::Linear))
        .appendCallback([&] { ++callbacks; });
    seq.setLoops(2);
    step(0.5);
    EXPECT_EQ(t.position(), Vec3(2, 0, 0));
    step(1.0);
    EXPECT_EQ(t.position(), Vec3(4, 2, 0)) << "the second move starts where the first ended";
    // Goes from 1.5 s to 2.5 s, across the loop's end at 2 s. The callback there must still run,
    // and the second loop stands at 0.5 s, where x = 2.
    step(1.0);
    EXPECT_EQ(t.position(), Vec3(2, 0, 0)) << "the second loop starts over from the first move's start";
    EXPECT_EQ(callbacks, 1);
    step(1.5);
    EXPECT_EQ(t.position(), Vec3(4, 4, 0));
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(SequenceFixture, YoyoSequenceReturnsAndChildrenObeyOnlyTheSequence) {
    float v = -1.0f;
    Tween child = tweens.fromTo(0.0f, 2.0f, 1.0, [&](float x) { v = x; }).setEase(Ease::Linear);
    Sequence seq = tweens.sequence();
    // The child's 1 s and the gap make a loop of 2 s, so the way back runs from 2 s to 4 s. At 3.5
    // s the loop stands at 0.5 s again, where v = 1.
    seq.append(child).appendInterval(1.0).setLoops(2, LoopType::Yoyo);
    EXPECT_EQ(tweens.activeCount(), 1u) << "the child now belongs to the sequence";
    child.pause();  // ignored: the sequence drives it
    child.kill();
    step(0.5);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_TRUE(child.isActive());
    step(1.0, 2);  // 2.5: half way back through the interval
    EXPECT_FLOAT_EQ(v, 2.0f);
    step(1.0);  // 3.5
    EXPECT_FLOAT_EQ(v, 1.0f);
    step(0.5);
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(seq.isActive());
    EXPECT_FALSE(child.isActive());
}

TEST_F(SequenceFixture, KillCompleteAndDeadChildren) {
    GameObject& doomed = engine.createGameObject("doomed");
    int childCallbacks = 0, done = 0;
    float v = 0.0f;
    Sequence seq = tweens.sequence();
    seq.append(tweens.move(doomed.transform(), {1, 1, 1}, 1.0).onComplete([&] { ++childCallbacks; }))
        .join(tweens.fromTo(0.0f, 1.0f, 2.0, [&](float x) { v = x; }))
        .onComplete([&] { ++done; });
    step(0.25);
    engine.destroyImmediate(doomed);
    step(0.25);
    EXPECT_EQ(childCallbacks, 0) << "a child on a destroyed object dies silently";
    EXPECT_TRUE(seq.isActive()) << "the rest of the sequence goes on";
    seq.complete();
    EXPECT_EQ(v, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(seq.isActive());

    Sequence silent = tweens.sequence();
    silent.append(tweens.fromTo(0.0f, 1.0f, 1.0, [](float) {}).onComplete([&] { ++done; }));
    step(0.25);
    tweens.killAll();
    step(1.0);
    // Still 1 from the first sequence: killAll ended the silent one without running its child's
    // onComplete.
    EXPECT_EQ(done, 1);
    silent.append(tweens.fromTo(0.0f, 1.0f, 1.0, [](float) {}));  // a dead sequence takes nothing

    // A looping sequence rewinds its children: one whose object died in the first loop is skipped.
    GameObject& gone = engine.createGameObject("gone");
    float w = 0.0f;
    Sequence looping = tweens.sequence();
    looping.append(tweens.move(gone.transform(), {1, 0, 0}, 0.5))
        .append(tweens.fromTo(0.0f, 1.0f, 0.5, [&](float x) { w = x; }).setEase(Ease::Linear))
        .setLoops(-1);
    // A loop lasts 1 s. The next step reaches 1.25 s, inside the slot of the dead move, so w must
    // be back at 0. The one after reaches 1.75 s, half way through the value tween.
    step(0.75);
    engine.destroyImmediate(gone);
    step(0.5);
    EXPECT_EQ(w, 0.0f) << "rewound for the second loop";
    step(0.5);
    EXPECT_FLOAT_EQ(w, 0.5f);
    EXPECT_TRUE(looping.isActive());
}

}  // namespace
