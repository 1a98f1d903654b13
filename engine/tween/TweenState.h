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

    // Settings.
    double delay = 0.0;
    double duration = 0.0;  // one loop; read as a speed until the start when speedBased
    bool speedBased = false;
    int loops = 1;  // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    std::shared_ptr<const AnimationCurve> curve;  // replaces `ease` when set
    double timeScale = 1.0;
    bool unscaled = false;
    bool paused = false;
    bool relative = false;
    bool reversed = false;  // a `from` tween: from the target to the current value
    bool linked = false;
    Ref<GameObject> link;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Progress.
    double time = 0.0;  // delay included, in [0, fullDuration()]
    bool started = false;
    bool completed = false;
    bool killed = false;
    TweenState* parent = nullptr;  // the sequence driving this tween

    bool endless() const { return loops < 0; }
    bool linkLost() const { return linked && !link; }
    virtual double loopDuration() { return duration; }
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
    // Reads the start values when the tween starts, after its delay.
    virtual void capture() {}
    // What a speed-based tween divides by its speed.
    virtual float distance() const { return 0.0f; }
    virtual void render(int loop, double position);
    // `eased` progress of the loop; `loop` counts finished loops for incremental tweens, else 0.
    virtual void apply(float eased, int loop) = 0;
    float eased(float fraction) const;
    void raise(std::function<void()>& callback);

private:
    void finish();
};

}  // namespace rs
