#pragma once
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"

namespace rs {

// The frame loop around a window: events, one engine frame, present, then a wait for the next
// frame at the engine's target frame rate. Offscreen it steps a fixed 1/target-rate without
// waiting, so an offscreen run is as deterministic as a headless one. While the window is paused
// (unfocused or hidden) no engine frame runs, so game time stands still; the frames it returns
// and limits count the pictures shown, paused ones included.
class WindowDriver {
public:
    WindowDriver(Engine& engine, Window& window) : engine_(engine), window_(window) {}

    struct Limits {
        long long frames = -1;   // stop after this many frames shown (negative: no limit)
        double seconds = -1.0;   // stop after this much unscaled game time (negative: no limit)
    };

    // Runs until the window closes, the engine is asked to quit or a limit is reached; the
    // application-quit event is raised once on the way out. Returns the frames run.
    long long run(Limits limits);
    long long run() { return run(Limits{}); }

private:
    Engine& engine_;
    Window& window_;
    bool quitRaised_ = false;
};

}  // namespace rs
