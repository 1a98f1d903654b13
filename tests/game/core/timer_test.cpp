/*
 * Checks which clock and which owner each kind of timer task depends on, and that local days
 * change at local midnight. Tasks scheduled on a host end with it, while the others live on a
 * shared timer root that survives scene loads and is the only thing kill-all clears. The tests
 * schedule counters, run enough frames to pass the delays and compare how often each one ran.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "game/core/Timer.h"

namespace {

struct Host : rs::Component {};

class TimerTest : public ::testing::Test {
protected:
    rs::Engine e;
    // Built from `e`, so it must stay declared after it.
    Host& host = e.createGameObject("host").addComponent<Host>();
};

TEST_F(TimerTest, InactiveHostGetsNoHandleAndNeverRuns) {
    bool ran = false;
    host.gameObject().setActive(false);
    auto h = Timer::Schedule(&host, 0.0f, [&] { ran = true; });
    EXPECT_FALSE(h);
    // Waking the host again does not bring the refused task back, even with a delay of zero.
    host.gameObject().setActive(true);
    e.runFrames(5);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(Timer::Schedule(nullptr, 0.1f, [] {}));
}

TEST_F(TimerTest, PausedGameStopsOnlyGameTimeTasks) {
    int game = 0, real = 0, supreme = 0, frame = 0, condition = 0;
    Timer::Schedule(&host, 0.2f, [&] { ++game; });
    Timer::SchedulePro(&host, 0.2f, [&] { ++real; });
    Timer::ScheduleSupreme(0.2f, [&] { ++supreme; });
    Timer::ScheduleFrame([&] { ++frame; });
    Timer::ScheduleCondition([] { return true; }, [&] { ++condition; });
    EXPECT_EQ(frame + condition, 0) << "never inside the scheduling call";
    e.time().timeScale = 0;
    // Half a second of real frames passes the 0.2 s delays while game time stands still. Counts of
    // exactly 1 also show that the tasks do not repeat.
    e.runFrames(30);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(supreme, 1);
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(condition, 1);
    // The calls made without a host came later, yet the remembered host is still the one passed
    // explicitly.
    EXPECT_EQ(Timer::behaviour.get(), &host);
}

TEST_F(TimerTest, RootTasksSurviveASceneLoadHostTasksDoNot) {
    e.scenes().registerScene(2, "Gameplay", [](rs::Engine&) {});
    int onRoot = 0, onHost = 0;
    Timer::ScheduleSupreme(0.5f, [&] { ++onRoot; });
    Timer::Schedule(&host, 0.5f, [&] { ++onHost; });
    e.scenes().loadScene(2);
    e.runFrames(60);
    EXPECT_EQ(onRoot, 1);
    EXPECT_EQ(onHost, 0);
}

TEST_F(TimerTest, StopAndKillAll) {
    int runs = 0;
    Timer::Handle none;
    Timer::StopTimerSupreme(none);  // a missing handle is ignored
    auto h = Timer::ScheduleSupreme(0.1f, [&] { ++runs; });
    Timer::StopTimerSupreme(h);
    Timer::ScheduleFrame([&] { ++runs; });
    // Adding 10 instead of 1 makes the total show which tasks ran: 10 means the host's task alone,
    // and any surviving root task would add 1.
    Timer::Schedule(&host, 0.1f, [&] { runs += 10; });
    Timer::KillAllTimer();
    e.runFrames(30);
    EXPECT_EQ(runs, 10) << "kill-all stops the root's tasks only";
}

TEST(TimerKillAll, BeforeAnyRootSchedulingMakesNoRootAndSparesHostTasks) {
    rs::Engine e;
    Host& host = e.createGameObject("host").addComponent<Host>();
    int onHost = 0, onRoot = 0;
    Timer::Schedule(&host, 0.1f, [&] { ++onHost; });
    // Counted after the host's task is scheduled, so only the kill-all call can account for a
    // difference.
    const size_t objects = e.objectCount();
    Timer::KillAllTimer();
    EXPECT_EQ(e.objectCount(), objects) << "kill-all makes no timer root of its own";
    Timer::ScheduleSupreme(0.1f, [&] { ++onRoot; });
    e.runFrames(30);
    EXPECT_EQ(onHost, 1) << "a host's task is not the root's to kill";
    EXPECT_EQ(onRoot, 1) << "the root made afterwards schedules as usual";
}

TEST(TimeSupportTest, DayChangesAtLocalMidnight) {
    const char* old = std::getenv("TZ");
    // Copied at once, because changing the variable may invalidate the pointer that `getenv`
    // returned.
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC-05", 1);  // five hours east of UTC, no daylight saving
    tzset();
    // 2024-03-10 18:59:59 UTC is 23:59:59 local; one second later is local midnight.
    const long long beforeMidnight = 1710097199;
    // 86399 is the last second of a local day; one second later the day number must go up by one.
    EXPECT_EQ(TimeSupport::LocalSecondsAt(beforeMidnight) % 86400, 86399);
    EXPECT_EQ(TimeSupport::LocalSecondsAt(beforeMidnight + 1) / 86400,
              TimeSupport::LocalSecondsAt(beforeMidnight) / 86400 + 1);
    // At UTC midnight the local day does not change.
    const long long utcMidnight = 1710115200;  // 2024-03-11 00:00 UTC = 05:00 local
    EXPECT_EQ(TimeSupport::LocalSecondsAt(utcMidnight - 1) / 86400, TimeSupport::LocalSecondsAt(utcMidnight) / 86400);
    // The time zone belongs to the whole process, so later tests would inherit it. A variable that
    // was not set is removed, since an empty value is not the same as none.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
