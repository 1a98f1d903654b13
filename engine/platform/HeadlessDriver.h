#pragma once
#include <functional>

#include "engine/core/Engine.h"

namespace rs {

// Runs an engine without a window at a fixed step, so a run with a given seed is the same every
// time. The run* calls end the run by raising the application-quit event (once per driver); all of
// them stop early when something asks the engine to quit. The driver prints nothing.
class HeadlessDriver {
public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    struct RunResult {
        long long frames = 0;            // frames this call ran
        bool conditionMet = false;       // runUntil: the condition held when it stopped
        bool quitRequested = false;      // stopped because the engine was asked to quit
    };

    explicit HeadlessDriver(Engine& engine, double step = kDefaultStep);

    Engine& engine() const { return engine_; }
    double step() const { return step_; }
    long long framesRun() const { return framesRun_; }

    // Steps without ending the run (a test steps, looks, steps again).
    long long advance(long long frames);

    RunResult runFrames(long long frames);
    // As many steps as `seconds` of frame time take (unscaled: a paused game still ends its run).
    RunResult runSeconds(double seconds);
    // Checks `done` before every frame; stops when it holds or after `maxFrames` frames.
    RunResult runUntil(const std::function<bool()>& done, long long maxFrames);

    // Raises the application-quit event unless this driver already has.
    void finish();
    bool finished() const { return finished_; }

    static long long framesFor(double seconds, double step);

private:
    Engine& engine_;
    double step_;
    long long framesRun_ = 0;
    bool finished_ = false;
};

}  // namespace rs
