#include "engine/platform/WindowDriver.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace rs {
namespace {
// While paused the loop only shows the last picture, waking for events at a tenth of the rate.
constexpr int kPausedFrameFactor = 10;
}  // namespace

long long WindowDriver::run(Limits limits) {
    using Clock = std::chrono::steady_clock;
    const int rate = std::max(engine_.time().targetFrameRate, 1);
    const double step = 1.0 / rate;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step));
    const double startTime = engine_.time().unscaledTime;
    long long frames = 0;
    auto last = Clock::now();
    auto next = last + period;
    while (!engine_.quitRequested()) {
        if (limits.frames >= 0 && frames >= limits.frames) break;
        if (limits.seconds >= 0 && engine_.time().unscaledTime - startTime >= limits.seconds - 1e-9) break;
        if (!window_.pollEvents()) break;
        if (window_.paused()) {
            // Game time stands still: no engine frame; the last picture stays up.
            window_.present();
            ++frames;
            if (!window_.offscreen()) window_.waitForEvent(static_cast<int>(step * 1000 * kPausedFrameFactor));
            last = Clock::now();
            next = last + period;
            continue;
        }
        double delta = step;
        if (!window_.offscreen()) {
            const auto now = Clock::now();
            delta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine_.tick(delta);
        window_.present();
        ++frames;
        if (!window_.offscreen()) {
            std::this_thread::sleep_until(next);
            // After a long stall, pace from now instead of racing to catch up.
            next = std::max(next + period, Clock::now());
        }
    }
    // Closing the window has raised it already.
    if (!quitRaised_ && !window_.closed()) engine_.applicationQuit();
    quitRaised_ = true;
    return frames;
}

}  // namespace rs
