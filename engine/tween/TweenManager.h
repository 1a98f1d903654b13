#pragma once
// Tween module.
// Owns: every tween and sequence (their state lives here; game code holds Tween handles), the
//   standard easings and keyed AnimationCurves, and path geometry.
// Backends: none; tweens write through transforms and setters.
// Frame stage: FrameStage::Tweens, after timer tasks and before LateUpdate; tweens on scaled time
//   first, then those on unscaled time.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPath.h"

namespace rs {

// Runs every tween once per frame at FrameStage::Tweens: those on scaled time first, then those on
// unscaled time. Reach it with engine.system<TweenManager>().
//
// A tween made here starts playing with the next update; one made during an update (from a
// callback) waits for the next one. Tweens on a transform are bound to its game object and die
// silently with it. Factories taking a duration take a speed instead after setSpeedBased().
class TweenManager : public EngineSystem {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;

    void onStage(FrameStage stage) override;
    // One update by hand: `scaledDelta` already carries the engine's time scale.
    void update(double scaledDelta, double unscaledDelta);

    // Multiplies the time of every tween, scaled or not.
    void setTimeScale(double scale) { timeScale_ = scale; }
    double timeScale() const { return timeScale_; }
    // The easing of tweens that name none (a project setting).
    void setDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease defaultEase() const { return defaultEase_; }

    // Transforms.
    Tween move(Transform& target, const Vec3& to, double duration, TweenSpace space = TweenSpace::World);
    Tween moveLocal(Transform& target, const Vec3& to, double duration) {
        return move(target, to, duration, TweenSpace::Local);
    }
    // One axis (0 x, 1 y, 2 z) of the position.
    Tween moveAxis(Transform& target, int axis, float to, double duration, TweenSpace space = TweenSpace::World);
    Tween rotate(Transform& target, const Quat& to, double duration, TweenSpace space = TweenSpace::World);
    // Euler angles in degrees.
    Tween rotate(Transform& target, const Vec3& toDegrees, double duration, RotateMode mode = RotateMode::Shortest,
                 TweenSpace space = TweenSpace::World);
    Tween scale(Transform& target, const Vec3& to, double duration);
    Tween scale(Transform& target, float to, double duration) { return scale(target, Vec3(to), duration); }
    // Swings out along `punch` and back, ending where it began. vibrato: half swings per second;
    // elasticity 0..1: how far each back swing goes past the start.
    Tween punch(Transform& target, TransformProperty property, const Vec3& punch, double duration,
                float vibrato = 10.0f, float elasticity = 1.0f);
    // Jitters by up to `strength` per axis, ending where it began. vibrato: shakes per second;
    // randomness 0..180: degrees each shake may turn off the line of the last one.
    Tween shake(Transform& target, TransformProperty property, double duration, const Vec3& strength,
                float vibrato = 10.0f, float randomness = 90.0f, bool fadeOut = true);
    Tween jump(Transform& target, const Vec3& to, float jumpPower, int jumps, double duration,
               TweenSpace space = TweenSpace::World);
    // From the current position through `waypoints`; a cubic Bezier path lists each waypoint
    // followed by its two control points. Walked at constant speed along the path.
    Tween path(Transform& target, std::vector<Vec3> waypoints, double duration, PathType type = PathType::Linear,
               TweenSpace space = TweenSpace::World, int resolution = 10);

    // Values written through a setter; `to` reads the start value from the getter when it starts.
    template <class T>
    Tween to(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
             const T& end, double duration);
    template <class T>
    Tween fromTo(const T& start, const T& end, double duration, std::type_identity_t<std::function<void(T)>> setter);
    // Colours are RGBA; alpha changes the fourth channel only.
    Tween color(std::function<Vec4()> getter, std::function<void(Vec4)> setter, const Vec4& to, double duration) {
        return this->to<Vec4>(std::move(getter), std::move(setter), to, duration);
    }
    Tween alpha(std::function<Vec4()> getter, std::function<void(Vec4)> setter, float to, double duration);

    Sequence sequence();

    // Stops every tween without any callback. Returns how many were running.
    int killAll();
    // Stops the tweens bound to `target` (children of sequences silently). Returns how many.
    int kill(const GameObject& target, bool complete = false);
    // Tweens waiting or running, sequence children not counted.
    size_t activeCount() const;

private:
    using StatePtr = std::shared_ptr<TweenState>;
    Tween add(StatePtr state, double duration, GameObject* link);
    template <class S>
    std::shared_ptr<S> make(Transform& target);

    Engine& engine_;
    std::vector<StatePtr> active_;
    std::vector<StatePtr> pending_;  // made since the last update
    std::vector<TweenState*> unscaledScratch_;
    bool updating_ = false;
    double timeScale_ = 1.0;
    Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace rs
