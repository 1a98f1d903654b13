/*
 * Converts between Euler angles, quaternions and look directions, and supplies scalar helpers for
 * stepping, interpolation, angle wrapping and rounding. The angle functions share wrapDegrees, so
 * their results land in one range.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace rs {

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat yaw = glm::angleAxis(r.y, axis::up);
    const Quat pitch = glm::angleAxis(r.x, axis::right);
    const Quat roll = glm::angleAxis(r.z, axis::forward);
    // Quaternion products apply right to left, so roll acts first.
    return yaw * pitch * roll;
}

Vec3 eulerFromQuat(const Quat& q) {
    // glm matrices are column-major: m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the value just past 1, where asin would return NaN.
    const float sinPitch = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // The cutoff is about 89.74 degrees of pitch. A pitch of 100 comes back as pitch 80 with yaw
    // and roll 180, the same rotation.
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll and yaw share an axis, put it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {wrapDegrees(glm::degrees(pitch)), wrapDegrees(glm::degrees(yaw)), wrapDegrees(glm::degrees(roll))};
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    if (glm::dot(forward, forward) < 1e-12f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // The cross product vanishes when up is zero or parallel to f, so another axis stands in,
    // chosen not to be parallel itself.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.99f ? axis::up : axis::right, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

float moveTowards(float current, float target, float maxDelta) {
    // Landing exactly on the target prevents overshoot: from 9 towards 10 by 3 gives 10.
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float inverseLerp(float a, float b, float value) {
    // Avoids dividing by zero. Reversed ends work: a 10, b 0, value 2.5 gives 0.75.
    if (a == b) return 0.0f;
    return glm::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative such as -1e-8 rounds to exactly 360 after the addition above.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

float deltaAngle(float current, float target) {
    float d = wrapDegrees(target - current);
    // From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

double roundHalfEven(double value) {
    // Explicit rather than nearbyint(): it must not depend on the floating-point rounding mode.
    const double low = std::floor(value);
    const double diff = value - low;
    if (diff < 0.5) return low;
    if (diff > 0.5) return low + 1.0;
    // For -2.5, low is -3, which is odd, so the result is -2.
    return std::fmod(low, 2.0) == 0.0 ? low : low + 1.0;
}

}  // namespace rs
