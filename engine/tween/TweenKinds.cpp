/*
 * Implements the kinds of tween: plain values, rotations, punches, shakes, jumps and paths. They
 * share one pattern: capture reads the current value and works out what the motion needs, then
 * apply turns eased progress into a value and writes it. capture has to run first, since apply and
 * distance use only what it stored or what was configured. Eased progress may leave the range 0 to
 * 1 with overshooting easings, and the kinds deal with that differently.
 */
#include "engine/tween/TweenKinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rs {
namespace {

float magnitude(float v) { return std::abs(v); }
float magnitude(int v) { return static_cast<float>(std::abs(v)); }
template <class V>
float magnitude(const V& v) {
    return glm::length(v);
}

template <class T>
T blend(const T& start, const T& change, float f) {
    return start + change * f;
}
// The general form would go through float and cut off the fraction, so 2.9 would become 2. Working
// in double also keeps large values exact, where float skips whole numbers above 16,777,216.
template <>
int blend(const int& start, const int& change, float f) {
    return static_cast<int>(roundHalfEvenToInt(start + static_cast<double>(change) * f));
}

Vec3 readPosition(const Transform& t, TweenSpace space) {
    return space == TweenSpace::World ? t.position() : t.localPosition();
}
void writePosition(Transform& t, TweenSpace space, const Vec3& p) {
    if (space == TweenSpace::World)
        t.setPosition(p);
    else
        t.setLocalPosition(p);
}

// Draws points in a cube and keeps those inside the unit sphere; scaling any cube point to length
// 1 would favour the corners. Points very near the centre are dropped too, as dividing by their
// length would be unstable. About half the draws pass.
Vec3 randomDirection(Random& random) {
    for (;;) {
        const Vec3 v{random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
        const float l2 = glm::dot(v, v);
        if (l2 > 1e-4f && l2 <= 1.0f) return v / std::sqrt(l2);
    }
}

}  // namespace

// A start given beforehand is used in place of the getter. From 10 with a relative target of 3,
// other is 13 and the change 3; reversed, it starts at 13 with a change of -3 and ends at 10.
template <class T>
void ValueState<T>::capture() {
    const T current = hasStart ? start : (getter ? getter() : T{});
    const T other = relative ? current + target : target;
    start = reversed ? other : current;
    change = reversed ? current - other : other - current;
    hasStart = true;
}

template <class T>
float ValueState<T>::distance() const {
    return magnitude(change);
}

template <class T>
void ValueState<T>::apply(float eased, int loop) {
    // loop adds whole changes: at loop 2 and eased 0.25 the value is the start plus 2.25 changes.
    if (setter) setter(blend(start, change, eased + static_cast<float>(loop)));
}

// The template bodies are visible only here, so another value type needs its own line or it will
// not link.
template class ValueState<float>;
template class ValueState<int>;
template class ValueState<Vec2>;
template class ValueState<Vec3>;
template class ValueState<Vec4>;

Quat RotationState::current() const {
    return space == TweenSpace::World ? transform->rotation() : transform->localRotation();
}

// There are two ways to turn. Without Euler angles, or in Shortest mode, both ends are quaternions
// and apply slerps between them. Otherwise the angles are kept per axis: Fast takes its change
// from deltaAngle, while the remaining case keeps the plain difference, so going from 0 to 720
// makes two full turns, which a quaternion could not express.
void RotationState::capture() {
    const Quat now = current();
    if (!eulerTarget || mode == RotateMode::Shortest) {
        const Quat target = eulerTarget ? quatFromEuler(targetEuler) : targetRotation;
        const Quat other = relative ? now * target : target;
        startRotation_ = reversed ? other : now;
        endRotation_ = reversed ? now : other;
        return;
    }
    const Vec3 nowEuler = eulerFromQuat(now);
    const Vec3 other = relative ? nowEuler + targetEuler : targetEuler;
    startEuler_ = reversed ? other : nowEuler;
    const Vec3 end = reversed ? nowEuler : other;
    if (mode == RotateMode::Fast)
        eulerChange_ = {deltaAngle(startEuler_.x, end.x), deltaAngle(startEuler_.y, end.y),
                        deltaAngle(startEuler_.z, end.z)};
    else
        eulerChange_ = end - startEuler_;
}

float RotationState::distance() const {
    if (!eulerTarget || mode == RotateMode::Shortest) {
        // q and -q are the same rotation, hence the absolute value, and the limit of 1 keeps
        // rounding from pushing acos into NaN. A dot of 0.7071 gives 2 * 45 = 90 degrees.
        const float d = std::min(1.0f, std::abs(glm::dot(startRotation_, endRotation_)));
        return glm::degrees(2.0f * std::acos(d));
    }
    // The axis that turns furthest counts: changes of 90, 30 and 0 make a distance of 90.
    return std::max({std::abs(eulerChange_.x), std::abs(eulerChange_.y), std::abs(eulerChange_.z)});
}

void RotationState::apply(float eased, int loop) {
    Quat q;
    if (!eulerTarget || mode == RotateMode::Shortest)
        q = glm::slerp(startRotation_, endRotation_, eased);
    else
        q = quatFromEuler(startEuler_ + eulerChange_ * (eased + static_cast<float>(loop)));
    if (space == TweenSpace::World)
        transform->setRotation(q);
    else
        transform->setLocalRotation(q);
}

void PunchState::capture() {
    startValue_ = property == TransformProperty::Scale ? transform->localScale() : transform->localPosition();
    startRotation_ = transform->localRotation();
    // A vibrato of 10 over 0.5 s gives 5 half swings; there is at least one, as apply divides by
    // the count.
    halfSwings_ = std::max(1, static_cast<int>(std::lround(vibrato * duration)));
}

void PunchState::apply(float eased, int) {
    // Half swings of shrinking size: out along the punch, back past the start scaled by the
    // elasticity, and so on, ending exactly at the start.
    float wave = 0.0f;
    // With 5 half swings and eased at 0.3, x is 1.5: the middle of swing 1, where the size is 4/5
    // and the sine 1. Odd swings go the other way, so the wave is -0.8 * elasticity.
    if (eased > 0.0f && eased < 1.0f) {
        const float x = eased * static_cast<float>(halfSwings_);
        const int swing = std::min(static_cast<int>(x), halfSwings_ - 1);
        const float size = static_cast<float>(halfSwings_ - swing) / static_cast<float>(halfSwings_);
        wave = size * std::sin(std::numbers::pi_v<float> * (x - static_cast<float>(swing)));
        if (swing % 2 == 1) wave *= -elasticity;
    }
    const Vec3 offset = punch * wave;
    switch (property) {
        case TransformProperty::Position: transform->setLocalPosition(startValue_ + offset); break;
        case TransformProperty::Scale: transform->setLocalScale(startValue_ + offset); break;
        case TransformProperty::Rotation: transform->setLocalRotation(startRotation_ * quatFromEuler(offset)); break;
    }
}

void ShakeState::capture() {
    startValue_ = property == TransformProperty::Scale ? transform->localScale() : transform->localPosition();
    startRotation_ = transform->localRotation();
    const int shakes = std::max(2, static_cast<int>(std::lround(vibrato * duration)));
    // The list begins and ends with a zero offset, so the shake leaves from and returns to the
    // start value. 5 shakes make 7 points and 6 stretches between them.
    offsets_.assign(1, Vec3(0.0f));
    Vec3 direction = randomDirection(*random);
    for (int i = 0; i < shakes; ++i) {
        if (i > 0) {
            // Swing back through the middle, turned off the line by up to `randomness` degrees.
            const Vec3 axisOfTurn = glm::cross(direction, randomDirection(*random));
            const float angle = glm::radians(random->range(-randomness, randomness));
            direction = -direction;
            // If the random direction is nearly parallel to the swing, the cross product is close
            // to zero and cannot be normalized; the swing then just reverses.
            if (glm::dot(axisOfTurn, axisOfTurn) > 1e-8f)
                direction = glm::angleAxis(angle, glm::normalize(axisOfTurn)) * direction;
        }
        const float size = fadeOut ? static_cast<float>(shakes - i) / static_cast<float>(shakes) : 1.0f;
        offsets_.push_back(direction * strength * size);
    }
    offsets_.push_back(Vec3(0.0f));
}

void ShakeState::apply(float eased, int) {
    // Clamped first, because an overshooting ease would index outside the list. With 7 points,
    // eased 1 gives x = 6; i is held at 5 so that i + 1 exists, and the blend lands fully on the
    // last point.
    const float x = std::clamp(eased, 0.0f, 1.0f) * static_cast<float>(offsets_.size() - 1);
    const size_t i = std::min(static_cast<size_t>(x), offsets_.size() - 2);
    const Vec3 offset = glm::mix(offsets_[i], offsets_[i + 1], x - static_cast<float>(i));
    switch (property) {
        case TransformProperty::Position: transform->setLocalPosition(startValue_ + offset); break;
        case TransformProperty::Scale: transform->setLocalScale(startValue_ + offset); break;
        case TransformProperty::Rotation: transform->setLocalRotation(startRotation_ * quatFromEuler(offset)); break;
    }
}

void JumpState::capture() {
    const Vec3 now = readPosition(*transform, space);
    const Vec3 other = relative ? now + target : target;
    start_ = reversed ? other : now;
    end_ = reversed ? now : other;
}

void JumpState::apply(float eased, int) {
    Vec3 p = glm::mix(start_, end_, eased);
    // Adds one arch per jump to the straight line. Two jumps peak at eased 0.25 and 0.75 and touch
    // the line at 0.5. A count below 1 still gives one arch.
    p.y += power * std::abs(std::sin(std::numbers::pi_v<float> * static_cast<float>(std::max(1, jumps)) * eased));
    writePosition(*transform, space, p);
}

void PathState::capture() {
    const Vec3 now = readPosition(*transform, space);
    // A copy, so the offset for a relative path does not alter the configured waypoints.
    std::vector<Vec3> points = waypoints;
    if (relative)
        for (Vec3& p : points) p += now;
    path_ = TweenPath(now, points, type, resolution);
}

void PathState::apply(float eased, int) {
    const Vec3 p = path_.pointAt(eased);
    writePosition(*transform, space, p);
    if (lookAhead < 0.0f) return;
    // Near the end there is no path left ahead: keep facing along the last stretch.
    const float ahead = std::min(eased + lookAhead, 1.0f);
    // Measured back from ahead rather than from p, so the stretch keeps its length at the end:
    // with eased 0.95 and lookAhead 0.1 it runs from 0.9 to 1.
    const Vec3 direction = path_.pointAt(ahead) - path_.pointAt(std::max(ahead - lookAhead, 0.0f));
    // Points that nearly coincide give no direction, so the last rotation stays.
    if (glm::dot(direction, direction) < 1e-10f) return;
    const Quat facing = lookRotation(direction);
    if (space == TweenSpace::World)
        transform->setRotation(facing);
    else
        transform->setLocalRotation(facing);
}

}  // namespace rs
