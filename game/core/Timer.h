#pragma once
#include <functional>

#include "engine/core/Engine.h"

// Host of the timer's own tasks; survives scene loads.
class TimerMonoRoot : public rs::Component {};

// Delayed, next-frame and conditional tasks. Tasks live on a host object and die with it.
class Timer {
public:
    using Task = std::function<void()>;
    using Handle = rs::Scheduler::Handle;

    // Game time (stops while the time scale is 0). No handle when the host is missing or inactive.
    static Handle Schedule(rs::Component* _behaviour, float delay, Task task);
    // Real time.
    static Handle SchedulePro(rs::Component* _behaviour, float delay, Task task);
    // On the root host, real time.
    static Handle ScheduleSupreme(float delay, Task task);
    static Handle ScheduleFrame(Task task);
    static Handle ScheduleCondition(std::function<bool()> condition, Task task);

    static void KillAllTimer();
    static void StopTimerSupreme(Handle& handle);

    // The host most recently given to Schedule or SchedulePro.
    static rs::Ref<rs::Component> behaviour;
    static rs::Ref<TimerMonoRoot> MonoSupreme;

private:
    static TimerMonoRoot& root();
    static Handle scheduleOn(rs::Component* host, float delay, Task task, bool realTime);
};

// Wall-clock helpers on the local clock.
struct TimeSupport {
    // Whole seconds from 1970-01-01 00:00 to the current local date and time.
    static int CurrentTimeInSecond();
    static int GetDayCurrent() { return CurrentTimeInSecond() / 86400; }
    // The same for a given moment (seconds since the epoch, UTC), in the process's time zone.
    static int LocalSecondsAt(long long utcSeconds);
};

struct GameHelper {
    static int CurrentTimeInSecond() { return TimeSupport::CurrentTimeInSecond(); }
    static int GetDayNow() { return TimeSupport::GetDayCurrent(); }
};
