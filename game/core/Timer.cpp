/*
 * A static front end to the engine's scheduler, with each task tied to a game object. Schedule and
 * SchedulePro share scheduleOn, which checks the caller's host and passes on the choice of game or
 * real time; the other scheduling calls go through root(), which builds the shared host on first
 * use and returns the same one afterwards. TimeSupport stands apart and turns UTC seconds into
 * local ones.
 */
#include "game/core/Timer.h"

#include <ctime>

rs::Ref<rs::Component> Timer::behaviour;
rs::Ref<TimerMonoRoot> Timer::MonoSupreme;

TimerMonoRoot& Timer::root() {
    if (!MonoSupreme) {
        rs::Engine& e = rs::Engine::current();
        rs::GameObject& host = e.createGameObject("TimerMonoRoot");
        MonoSupreme = rs::Ref<TimerMonoRoot>(&host.addComponent<TimerMonoRoot>());
        // Without this a scene load would take the host away, and its pending tasks with it.
        e.dontDestroyOnLoad(host);
    }
    return *MonoSupreme;
}

Timer::Handle Timer::scheduleOn(rs::Component* host, float delay, Task task, bool realTime) {
    behaviour = rs::Ref<rs::Component>(host);
    // The task is dropped here, but behaviour has already been replaced, even by null.
    if (!host || !host->alive() || !host->gameObject().activeInHierarchy()) return {};
    return host->engine().scheduler().after(host->gameObject(), delay, std::move(task), realTime);
}

Timer::Handle Timer::Schedule(rs::Component* _behaviour, float delay, Task task) {
    return scheduleOn(_behaviour, delay, std::move(task), false);
}

Timer::Handle Timer::SchedulePro(rs::Component* _behaviour, float delay, Task task) {
    return scheduleOn(_behaviour, delay, std::move(task), true);
}

Timer::Handle Timer::ScheduleSupreme(float delay, Task task) {
    TimerMonoRoot& r = root();
    return r.engine().scheduler().after(r.gameObject(), delay, std::move(task), true);
}

Timer::Handle Timer::ScheduleFrame(Task task) {
    TimerMonoRoot& r = root();
    return r.engine().scheduler().nextFrame(r.gameObject(), std::move(task));
}

Timer::Handle Timer::ScheduleCondition(std::function<bool()> condition, Task task) {
    TimerMonoRoot& r = root();
    return r.engine().scheduler().when(r.gameObject(), std::move(condition), std::move(task));
}

void Timer::KillAllTimer() {
    // Tasks on a caller's own host keep running, and no root is built just to cancel.
    if (MonoSupreme) MonoSupreme->engine().scheduler().cancelAll(MonoSupreme->gameObject());
}

void Timer::StopTimerSupreme(Handle& handle) { handle.cancel(); }

int TimeSupport::LocalSecondsAt(long long utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    // At UTC+2 the offset is 7200, so a day count taken from the result turns over at local
    // midnight.
    localtime_r(&t, &local);
    // The local calendar date and time read as if it were UTC.
    return static_cast<int>(utcSeconds + local.tm_gmtoff);
}

int TimeSupport::CurrentTimeInSecond() { return LocalSecondsAt(static_cast<long long>(std::time(nullptr))); }
