#pragma once
#include <functional>
#include <memory>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTypes.h"

namespace rs {

class GameObject;
class TweenState;

// A handle to a tween made by TweenManager. Cheap to copy and safe to keep: once the tween has
// ended or been killed the handle reads as inactive and every call on it does nothing.
// Setters return the handle so a tween is configured in one expression; configure before the
// first update (delay, loops, speed-based and from are read when the tween starts).
class Tween {
public:
    Tween() = default;

    bool isActive() const;
    // Active and not paused.
    bool isPlaying() const;
    explicit operator bool() const { return isActive(); }

    // Seconds of one loop (for a speed-based tween, known once it has started).
    double duration() const;
    // Seconds played, delay included.
    double elapsed() const;
    int completedLoops() const;
    double timeScale() const;

    Tween& setDelay(double seconds);
    Tween& setEase(Ease ease);
    // A curve without keys eases linearly.
    Tween& setEase(const AnimationCurve& curve);
    // loops: how many times it plays, -1 for ever.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    // The duration given at creation is a speed in units (or degrees) per second; the duration
    // becomes distance ÷ speed when the tween starts.
    Tween& setSpeedBased(bool speedBased = true);
    // 0 stops the tween; negative plays it backwards until it is back at its start.
    Tween& setTimeScale(double scale);
    // Follows the unscaled clock: the engine's time scale does not touch it.
    Tween& setUnscaled(bool unscaled = true);
    // The target is an offset from the value at the start.
    Tween& setRelative(bool relative = true);
    // Plays from the target to the current value.
    Tween& from();
    // Dies silently (no callbacks) when `object` is destroyed.
    Tween& setLink(GameObject& object);
    // Path tweens: face the point `fraction` of the path further on.
    Tween& setLookAhead(float fraction);

    Tween& onStart(std::function<void()> callback);
    // After every update that changed the tween.
    Tween& onUpdate(std::function<void()> callback);
    // After every finished loop.
    Tween& onStepComplete(std::function<void()> callback);
    Tween& onComplete(std::function<void()> callback);
    // When the tween ends by completing or by kill(); not on killAll or a destroyed link.
    Tween& onKill(std::function<void()> callback);

    // Stops the tween; with `complete` it first jumps to its end and raises onComplete.
    // Children of a sequence are controlled through their sequence only.
    void kill(bool complete = false);
    void complete();
    void pause();
    void play();

protected:
    friend class TweenManager;
    friend class Sequence;
    explicit Tween(std::shared_ptr<TweenState> state) : state_(std::move(state)) {}
    std::shared_ptr<TweenState> lock() const;
    // Null for children of a sequence: they take no orders of their own.
    std::shared_ptr<TweenState> lockTopLevel() const;

    std::weak_ptr<TweenState> state_;
};

// A timeline of tweens. Build it before its first update: once it has started, additions are
// ignored. A tween added to a sequence leaves the manager's own list and plays on the timeline.
class Sequence : public Tween {
public:
    Sequence() = default;

    // After everything added so far.
    Sequence& append(const Tween& tween);
    // At the same time as the last tween added.
    Sequence& join(const Tween& tween);
    Sequence& insert(double at, const Tween& tween);
    Sequence& appendInterval(double seconds);
    Sequence& appendCallback(std::function<void()> callback);
    Sequence& insertCallback(double at, std::function<void()> callback);

private:
    friend class TweenManager;
    explicit Sequence(std::shared_ptr<TweenState> state) : Tween(std::move(state)) {}
    Sequence& add(int placement, double at, const Tween* tween, std::function<void()> callback, double interval);
};

}  // namespace rs
