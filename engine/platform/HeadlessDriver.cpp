/*
 * Ticks the engine in a plain loop with one constant step and no waiting between frames. Time
 * limits are first turned into frame counts, and each run adds its frames to a shared total. Runs
 * end through finish(), whose flag keeps a second run from raising the quit event again.
 */
#include "engine/platform/HeadlessDriver.h"

#include <cmath>

namespace rs {

HeadlessDriver::HeadlessDriver(Engine& engine, double step)
    : engine_(engine), step_(step > 0.0 && std::isfinite(step) ? step : kDefaultStep) {}

long long HeadlessDriver::framesFor(double seconds, double step) {
    // Written as a negated comparison so that NaN, like zero and negative times, gives no frames.
    if (!(seconds > 0.0)) return 0;
    // A hair of slack so 1 s at 1/60 s is 60 steps, not 61 from rounding noise.
    return static_cast<long long>(std::ceil(seconds / step - 1e-9));
}

long long HeadlessDriver::advance(long long frames) {
    long long n = 0;
    for (; n < frames && !engine_.quitRequested(); ++n) engine_.tick(step_);
    framesRun_ += n;
    return n;
}

HeadlessDriver::RunResult HeadlessDriver::runFrames(long long frames) {
    RunResult r;
    r.frames = advance(frames);
    r.quitRequested = engine_.quitRequested();
    finish();
    return r;
}

HeadlessDriver::RunResult HeadlessDriver::runSeconds(double seconds) { return runFrames(framesFor(seconds, step_)); }

HeadlessDriver::RunResult HeadlessDriver::runUntil(const std::function<bool()>& done, long long maxFrames) {
    RunResult r;
    // The condition is tested before the limit, so one that comes true on the last allowed frame
    // still counts as met.
    while (!(r.conditionMet = done()) && r.frames < maxFrames && !engine_.quitRequested()) {
        engine_.tick(step_);
        ++r.frames;
    }
    framesRun_ += r.frames;
    r.quitRequested = engine_.quitRequested();
    finish();
    return r;
}

void HeadlessDriver::finish() {
    if (finished_) return;
    finished_ = true;
    engine_.applicationQuit();
}

}  // namespace rs
