#pragma once

namespace rs {

// Frame timing. The scaled clock follows timeScale; the unscaled one ignores it.
struct Time {
    double timeScale = 1.0;
    double deltaTime = 0.0;          // scaled frame delta
    double unscaledDeltaTime = 0.0;  // frame delta ignoring timeScale
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;       // unscaled seconds since start
    double realtimeSinceStartup = 0.0;
    long long frameCount = 0;
    int targetFrameRate = 60;
    double maximumDeltaTime = 1.0 / 3.0;  // a stall never advances the clocks by more than this
};

}  // namespace rs
