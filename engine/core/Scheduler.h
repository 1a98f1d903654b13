#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace rs {

struct Time;

// Delayed, next-frame and conditional callbacks hosted on game objects. A task runs at most once,
// never inside the call that schedules it, and is dropped silently when its host is destroyed or
// deactivated.
class Scheduler {
public:
    enum class Clock { Scaled, Unscaled, NextFrame, Condition };

    class Handle {
    public:
        Handle() = default;
        bool pending() const { return state_ && !state_->done; }
        void cancel() {
            if (state_) state_->done = true;
        }
        explicit operator bool() const { return state_ != nullptr; }

    private:
        friend class Scheduler;
        struct State {
            bool done = false;
        };
        explicit Handle(std::shared_ptr<State> s) : state_(std::move(s)) {}
        std::shared_ptr<State> state_;
    };

    explicit Scheduler(const Time& time) : time_(time) {}

    Handle after(GameObject& host, double seconds, std::function<void()> task, bool unscaled = false);
    Handle nextFrame(GameObject& host, std::function<void()> task);
    Handle when(GameObject& host, std::function<bool()> condition, std::function<void()> task);
    // Stops every task hosted on `host`.
    void cancelAll(const GameObject& host);
    size_t pendingCount() const;

    // Runs the tasks that are due; the engine calls it once per frame.
    void update();

private:
    struct Task {
        Ref<GameObject> host;
        long long hostEpoch;
        Clock clock;
        double due;
        long long scheduledFrame;
        std::function<bool()> condition;
        std::function<void()> callback;
        std::shared_ptr<Handle::State> state;
    };
    Handle add(GameObject& host, Clock clock, double due, std::function<bool()> condition,
               std::function<void()> callback);
    bool hostGone(const Task& t) const;

    const Time& time_;
    std::vector<Task> tasks_;
};

}  // namespace rs
