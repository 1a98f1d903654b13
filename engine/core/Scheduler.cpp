/*
 * Runs callbacks once their time, frame or condition arrives, provided the host object is still in
 * the activation that scheduled them. Every scheduling call funnels into add, which shares a done
 * flag between the task and its returned handle. Finishing, cancelling or losing the host only
 * sets that flag; update removes the flagged tasks after its pass.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Time.h"

namespace rs {

Scheduler::Handle Scheduler::add(GameObject& host, Clock clock, double due, std::function<bool()> condition,
                                 std::function<void()> callback) {
    auto state = std::make_shared<Handle::State>();
    // The epoch and frame are recorded now, for hostGone and the due tests to compare later.
    tasks_.push_back(Task{Ref<GameObject>(&host), host.activationEpoch(), clock, due, time_.frameCount,
                          std::move(condition), std::move(callback), state});
    return Handle(state);
}

Scheduler::Handle Scheduler::after(GameObject& host, double seconds, std::function<void()> task, bool unscaled) {
    // The due time must come from the same clock that update will test.
    const double now = unscaled ? time_.unscaledTime : time_.time;
    return add(host, unscaled ? Clock::Unscaled : Clock::Scaled, now + seconds, nullptr, std::move(task));
}

Scheduler::Handle Scheduler::nextFrame(GameObject& host, std::function<void()> task) {
    return add(host, Clock::NextFrame, 0, nullptr, std::move(task));
}

Scheduler::Handle Scheduler::when(GameObject& host, std::function<bool()> condition, std::function<void()> task) {
    return add(host, Clock::Condition, 0, std::move(condition), std::move(task));
}

void Scheduler::cancelAll(const GameObject& host) {
    // Only marks tasks, so calling this from a callback does not shift the list update is walking.
    for (Task& t : tasks_)
        if (t.host.get() == &host) t.state->done = true;
}

size_t Scheduler::pendingCount() const {
    size_t n = 0;
    for (const Task& t : tasks_)
        if (!t.state->done && !hostGone(t)) ++n;
    return n;
}

bool Scheduler::hostGone(const Task& t) const {
    const GameObject* host = t.host.get();
    // The epoch catches a host switched off and on again between updates, which looks active but
    // has ended the activation the task belonged to.
    return !host || host->destroying() || !host->activeInHierarchy() || host->activationEpoch() != t.hostEpoch;
}

void Scheduler::update() {
    // Tasks scheduled by callbacks wait for a later frame: only the ones present now are visited.
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        Task& t = tasks_[i];
        if (t.state->done) continue;
        if (hostGone(t)) {
            t.state->done = true;
            continue;
        }
        bool due = false;
        switch (t.clock) {
            // The frame test makes even a zero delay wait: scheduled in frame 10, it runs in frame
            // 11 at the earliest.
            case Clock::Scaled: due = time_.frameCount > t.scheduledFrame && time_.time >= t.due; break;
            case Clock::Unscaled:
                due = time_.frameCount > t.scheduledFrame && time_.unscaledTime >= t.due;
                break;
            case Clock::NextFrame: due = time_.frameCount > t.scheduledFrame; break;
            // No frame test here, so a condition can be checked in the frame that scheduled it, if
            // update has yet to run.
            case Clock::Condition: {
                auto condition = t.condition;  // it may schedule tasks and move the vector under us
                due = condition();
                break;
            }
        }
        if (!due) continue;
        // Indexed again because the condition may have moved the vector and left t dangling.
        // Marked before the call, so pendingCount inside the callback leaves this task out.
        tasks_[i].state->done = true;
        auto callback = std::move(tasks_[i].callback);  // the callback may add tasks and move the vector
        callback();
    }
    // Erasing waits until the loop ends, which keeps the indices stable.
    std::erase_if(tasks_, [](const Task& t) { return t.state->done; });
}

}  // namespace rs
