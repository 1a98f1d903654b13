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
    // Another full-screen activity (an ad) covers the game: the scaled clock stands still whatever
    // timeScale says, as a phone stops an app it has put behind another.
    bool covered = false;
};

}  // namespace rs
