/*
 * Turns a play time into a pose value: clipTime folds elapsed seconds into the clip, spanAt finds
 * the key pair around that time, and the two samplers blend the pair.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace rs {
namespace {

// Index of the last key at or before `time`, and how far towards the next key `time` is.
struct Span {
    size_t index;
    float t;
};

// Keys at 0, 1 and 3 with time 2 give index 1 and t 0.5. Outside the keys t is 0, so the samplers
// do not read index + 1 past the end.
Span spanAt(const std::vector<AnimationKey>& keys, float time) {
    if (keys.size() < 2 || time <= keys.front().time) return {0, 0.0f};
    if (time >= keys.back().time) return {keys.size() - 1, 0.0f};
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const AnimationKey& k) { return t < k.time; });
    const size_t i = static_cast<size_t>(next - keys.begin()) - 1;
    const float gap = keys[i + 1].time - keys[i].time;
    return {i, gap > 0 ? (time - keys[i].time) / gap : 0.0f};
}

}  // namespace

Vec3 AnimationTrack::sampleVector(float time) const {
    if (keys.empty()) return Vec3(property == TrackProperty::Scale ? 1.0f : 0.0f);
    const Span s = spanAt(keys, time);
    if (s.t <= 0) return keys[s.index].value;
    return glm::mix(keys[s.index].value, keys[s.index + 1].value, s.t);
}

Quat AnimationTrack::sampleRotation(float time) const {
    if (keys.empty()) return Quat(1, 0, 0, 0);
    const Span s = spanAt(keys, time);
    if (s.t <= 0) return keys[s.index].rotation;
    return glm::slerp(keys[s.index].rotation, keys[s.index + 1].rotation, s.t);
}

float AnimationClip::clipTime(float elapsed) const {
    if (length <= 0) return 0;
    if (!loop) return std::clamp(elapsed, 0.0f, length);
    const float t = std::fmod(elapsed, length);
    // fmod keeps the sign of elapsed: with length 2, -0.5 becomes 1.5 and 5 becomes 1.
    return t < 0 ? t + length : t;
}

}  // namespace rs
