#pragma once
#include <functional>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

// The running state behind a Tween handle. Internal to the tween module: game code holds handles.

namespace rs {

class TweenState {
public:
    virtual ~TweenState() = default;

    // What every update reads comes first, so one tween's step touches as few cache lines as it can.
    double time = 0.0;      // delay included, in [0, fullDuration()]
    double delay = 0.0;
    double duration = 0.0;  // one loop; read as a speed until the start when speedBased
    double timeScale = 1.0;
    TweenState* parent = nullptr;  // the sequence driving this tween
    const AnimationCurve* curve = nullptr;  // replaces `ease` when set; owned by curveHolder
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool paused = false;
    bool unscaled = false;
    bool linked = false;
    bool speedBased = false;
    bool relative = false;
    bool reversed = false;  // a `from` tween: from the target to the current value
    bool layoutPending = false;  // a sequence whose timeline is not laid out yet

private:
    int lastLoop_ = 0;  // the loop the last update was in
    double cachedSpan_ = -1.0;
    double inverseSpan_ = 0.0;

public:

    Ref<GameObject> link;
    std::shared_ptr<const AnimationCurve> curveHolder;
    // Apart from the state, and only for tweens that have any: most have none.
    struct Callbacks {
        std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    };
    std::unique_ptr<Callbacks> callbacks;
    Callbacks& callbacksToSet() {
        if (!callbacks) callbacks = std::make_unique<Callbacks>();
        return *callbacks;
    }

    bool endless() const { return loops < 0; }
    bool linkLost() const { return linked && !link; }
    double loopDuration() { return layoutPending ? layoutDuration() : duration; }
    double fullDuration();
    int completedLoops();

    // One update of `dt` seconds of the clock this tween follows.
    void advance(double dt);
    // Moves to `target` seconds (delay included), applying values and raising callbacks.
    void goTo(double target);
    void kill(bool complete);
    // Jumps to the end and raises completion; an endless tween ends its current loop.
    void completeNow();
    // Back to the start without callbacks (a restarting sequence rewinds its children).
    virtual void rewind();
    // Silent stop: no callbacks (kill-all, a destroyed link).
    virtual void killSilently() { killed = true; }

protected:
    // The length of one loop while layoutPending.
    virtual double layoutDuration() { return duration; }
    // Reads the start values when the tween starts, after its delay.
    virtual void capture() {}
    // What a speed-based tween divides by its speed.
    virtual float distance() const { return 0.0f; }
    virtual void render(int loop, double position);
    // `eased` progress of the loop; `loop` counts finished loops for incremental tweens, else 0.
    virtual void apply(float eased, int loop) = 0;
    float eased(float fraction) const;
    // 1 / span, kept while the span stays the same: a multiply per update instead of a divide.
    double inverseSpan(double span);
    void raise(std::function<void()> Callbacks::*which);
    void raise(std::function<void()>& callback);

private:
    void finish();
};

}  // namespace rs
