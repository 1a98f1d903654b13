/*
 * Runs the clock of a single tween. advance turns a frame's delta into a target time, goTo starts
 * the tween when its delay is over and splits the time into a loop and a position, and render
 * eases that position and hands it to apply. Values are written before onUpdate, onStepComplete
 * and onComplete are raised, in that order. Any callback may kill the tween, so killed is tested
 * again after each one.
 */
#include "engine/tween/TweenState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rs {

double TweenState::fullDuration() {
    if (endless()) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7.
    return delay + loopDuration() * loops;
}

int TweenState::completedLoops() {
    const double span = loopDuration();
    if (time < delay) return 0;
    // A loop without length can't be divided by; a finite tween counts all its loops as done, so
    // three of them raise onStepComplete three times.
    if (span <= 0.0) return endless() ? 1 : loops;
    const double n = std::floor((time - delay) / span);
    return endless() ? static_cast<int>(std::min(n, 1e9)) : std::min(static_cast<int>(n), loops);
}

void TweenState::advance(double dt) {
    if (killed || paused) return;
    if (linkLost()) return killSilently();
    const double step = dt * timeScale;
    // A stopped clock raises no onUpdate and starts nothing, and running backwards can't start a
    // tween.
    if (step == 0.0 || (!started && step < 0.0)) return;
    goTo(time + step);
}

void TweenState::goTo(double target) {
    const bool starting = !started;
    if (starting) {
        if (target < delay) {
            time = std::max(0.0, target);
            return;
        }
        // Set before capture and onStart, so a callback that moves the tween again does not start
        // it twice.
        started = true;
        capture();
        // Must follow capture, which the distance may depend on: 6 units at speed 3 become 2
        // seconds. Clearing the flag keeps the result from being read as a speed later.
        if (speedBased) {
            const double speed = duration;
            duration = speed > 0.0 ? distance() / speed : 0.0;
            speedBased = false;
        }
        raise(&Callbacks::onStart);
        if (killed) return;
    }
    // Loop counting is only needed for the step callback.
    const bool countSteps = callbacks && callbacks->onStepComplete;
    const int loopsBefore = starting || !countSteps ? 0 : completedLoops();
    const double before = time;
    const double full = fullDuration();
    // An infinite target lands on the exact end, which completeNow relies on.
    time = std::clamp(target, 0.0, full);

    const double span = loopDuration();
    int loop = 0;
    double position = 0.0;
    // The end is the last loop at full length, not the next one at 0, which would show the start
    // value again. Three loops of 2 seconds end at loop 2, position 2.
    if (span <= 0.0 || (!endless() && time >= full)) {
        loop = endless() ? 0 : loops - 1;
        position = span;
    } else {
        const double local = std::max(0.0, time - delay);
        // Most updates stay in the loop of the last one, or step into the next: no division then.
        loop = lastLoop_;
        // With a span of 2 and a last loop of 1, local 4.5 gives position 2.5, so it steps to loop
        // 2 at 0.5. Local 9 is too far for that and is divided: loop 4, position 1.
        position = local - loop * span;
        if (position >= span && position < 2.0 * span) {
            ++loop;
            position -= span;
        } else if (position < 0.0 || position >= span) {
            loop = static_cast<int>(std::min(std::floor(local * inverseSpan(span)), 1e9));
            position = local - loop * span;
        }
        // Rounding may leave the position a hair outside its loop.
        position = std::clamp(position, 0.0, span);
        lastLoop_ = loop;
    }
    render(loop, position);
    if (killed) return;
    raise(&Callbacks::onUpdate);
    if (killed) return;
    // Moving backwards raises no steps, while one long step raises the callback once for each loop
    // it passed.
    if (countSteps && (time > before || starting))
        for (int n = completedLoops() - loopsBefore; n > 0; --n) {
            raise(&Callbacks::onStepComplete);
            if (killed) return;
        }
    if (!endless() && time >= full) {
        if (!completed && time >= before) {
            completed = true;
            raise(&Callbacks::onComplete);
            // A child is left alive, since its sequence may rewind it and play it again.
            if (!parent && !killed) finish();
        }
    } else {
        completed = false;
    }
}

double TweenState::inverseSpan(double span) {
    if (span != cachedSpan_) {
        cachedSpan_ = span;
        inverseSpan_ = span > 0.0 ? 1.0 / span : 0.0;
    }
    return inverseSpan_;
}

void TweenState::render(int loop, double position) {
    const double span = loopDuration();
    float fraction = span > 0.0 ? std::min(static_cast<float>(position * inverseSpan(span)), 1.0f) : 1.0f;
    // Mirrored before easing, so the way back retraces the same curve: 0.25 of loop 1 is eased as
    // 0.75.
    if (loopType == LoopType::Yoyo && loop % 2 == 1) fraction = 1.0f - fraction;
    apply(eased(fraction), loopType == LoopType::Incremental ? loop : 0);
}

float TweenState::eased(float fraction) const {
    if (!curve) return evaluateEase(ease, fraction);
    // A curve spans its own key times; the tween walks it from the first key to the last.
    return curve->evaluate(curve->startTime() + fraction * (curve->endTime() - curve->startTime()));
}

void TweenState::kill(bool complete) {
    if (killed) return;
    if (complete) {
        completeNow();
        // completeNow has usually finished the tween already, and going on would raise onKill
        // twice. A child or an already completed tween still needs the finish below.
        if (killed) return;
    }
    finish();
}

void TweenState::completeNow() {
    if (killed || completed) return;
    if (!endless()) return goTo(std::numeric_limits<double>::infinity());
    // Starts the tween first, so that capture has run before a value is rendered.
    if (!started) goTo(delay);
    if (killed) return;
    render(0, loopDuration());
    if (killed) return;
    completed = true;
    raise(&Callbacks::onComplete);
    if (!parent && !killed) finish();
}

void TweenState::rewind() {
    // started stays set, so the captured values are kept and onStart is not raised again.
    time = 0.0;
    completed = false;
    if (started) render(0, 0.0);
}

void TweenState::finish() {
    // Flagged before onKill is raised, so a kill from inside that callback returns at once.
    killSilently();
    raise(&Callbacks::onKill);
}

void TweenState::raise(std::function<void()> Callbacks::*which) {
    if (callbacks) raise((*callbacks).*which);
}

void TweenState::raise(std::function<void()>& callback) {
    if (!callback) return;
    // The callback may replace itself through its handle; keep the running one alive meanwhile.
    std::function<void()> running = std::move(callback);
    // A moved-from function is in an unspecified state; only the explicit null lets the last line
    // tell whether the callback set a replacement. Without one, the old callback goes back for the
    // next raise.
    callback = nullptr;
    running();
    if (!callback) callback = std::move(running);
}

}  // namespace rs
