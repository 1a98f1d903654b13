/*
 * Holds the concrete tween states, each adding one way of changing a transform or a value to the
 * shared clock in TweenState. A factory fills the public fields, and nothing is read from the
 * target until TweenState::goTo starts the tween. It then calls capture, calls distance if the
 * tween was given a speed, and calls apply for each position rendered, so distance and apply may
 * rely on what capture stored.
 */
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/TweenState.h"

// The kinds of tween behind TweenManager's factories. Internal to the tween module.

namespace rs {

template <class T>
class ValueState : public TweenState {
public:
    // What each update uses first, then what only the start reads.
    std::function<void(T)> setter;
    T start{};
    T change{};  // from the start to the end, set when the tween starts
    bool hasStart = false;  // a from-to tween: `start` is given, not read
    // Left empty by fromTo, so it may be called only while hasStart is false.
    std::function<T()> getter;
    T target{};

protected:
    void capture() override;
    float distance() const override;
    void apply(float eased, int loop) override;
};

class RotationState : public TweenState {
public:
    // Not owned. The game object link set in TweenManager::add is what stops the tween when the
    // object goes away.
    Transform* transform = nullptr;
    TweenSpace space = TweenSpace::World;
    RotateMode mode = RotateMode::Shortest;
    // Chooses between the two targets below: targetEuler when true, targetRotation when false.
    bool eulerTarget = false;
    Quat targetRotation{1, 0, 0, 0};
    Vec3 targetEuler{0.0f};

protected:
    void capture() override;
    float distance() const override;
    void apply(float eased, int loop) override;

private:
    Quat current() const;
    Quat startRotation_{1, 0, 0, 0}, endRotation_{1, 0, 0, 0};
    Vec3 startEuler_{0.0f}, eulerChange_{0.0f};
};

class PunchState : public TweenState {
public:
    Transform* transform = nullptr;
    TransformProperty property = TransformProperty::Position;
    Vec3 punch{0.0f};
    float vibrato = 10.0f;
    float elasticity = 1.0f;

protected:
    void capture() override;
    // A punch of (0, 3, 4) has length 5, so at speed 10 it lasts half a second.
    float distance() const override { return glm::length(punch); }
    void apply(float eased, int loop) override;

private:
    Vec3 startValue_{0.0f};
    Quat startRotation_{1, 0, 0, 0};
    int halfSwings_ = 1;
};

class ShakeState : public TweenState {
public:
    Transform* transform = nullptr;
    TransformProperty property = TransformProperty::Position;
    Vec3 strength{0.0f};
    float vibrato = 10.0f;
    float randomness = 90.0f;
    bool fadeOut = true;
    // Borrowed from the engine by the shake factory; it is null until then.
    Random* random = nullptr;

protected:
    void capture() override;
    float distance() const override { return glm::length(strength); }
    void apply(float eased, int loop) override;

private:
    Vec3 startValue_{0.0f};
    Quat startRotation_{1, 0, 0, 0};
    std::vector<Vec3> offsets_;  // evenly spaced in time, zero at both ends
};

class JumpState : public TweenState {
public:
    Transform* transform = nullptr;
    TweenSpace space = TweenSpace::World;
    Vec3 target{0.0f};
    float power = 1.0f;
    int jumps = 1;

protected:
    void capture() override;
    // The straight line only: 6 units at speed 2 take 3 seconds, however high or many the jumps
    // are.
    float distance() const override { return glm::distance(start_, end_); }
    void apply(float eased, int loop) override;

private:
    Vec3 start_{0.0f}, end_{0.0f};
};

class PathState : public TweenState {
public:
    Transform* transform = nullptr;
    TweenSpace space = TweenSpace::World;
    PathType type = PathType::Linear;
    std::vector<Vec3> waypoints;
    int resolution = 10;
    float lookAhead = -1.0f;  // negative: the orientation is left alone

protected:
    void capture() override;
    // A path that has not been built has length 0, which would turn a speed into a duration of 0.
    float distance() const override { return path_.length(); }
    void apply(float eased, int loop) override;

private:
    TweenPath path_;
};

}  // namespace rs
