#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rs {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace axis {
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 forward{0, 0, 1};
}  // namespace axis

// Euler angles in degrees, applied roll (Z), then pitch (X), then yaw (Y).
Quat quatFromEuler(const Vec3& degrees);
// Inverse of quatFromEuler; each angle in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// Rotation that turns +Z to `forward` with +Y as close to `up` as possible.
Quat lookRotation(const Vec3& forward, const Vec3& up = axis::up);

float moveTowards(float current, float target, float maxDelta);
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float value);
// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);
// Smallest signed difference target - current, in (-180, 180].
float deltaAngle(float current, float target);

// Nearest integer, halves to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double roundHalfEven(double value);
inline long long roundHalfEvenToInt(double value) { return static_cast<long long>(roundHalfEven(value)); }

}  // namespace rs
