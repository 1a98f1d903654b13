#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace rs {

// Which part of a node's local pose a track drives.
enum class TrackProperty { Position, Rotation, Scale };

// One keyframe. Rotation keys hold Euler degrees as written and the quaternion made from them.
struct AnimationKey {
    float time = 0;
    Vec3 value{0};
    Quat rotation{1, 0, 0, 0};
};

// Keys of one property of one node, the node named by a path of child names from the animated
// object ("" is the object itself). Keys are sorted by time.
struct AnimationTrack {
    std::string node;
    TrackProperty property = TrackProperty::Position;
    std::vector<AnimationKey> keys;

    // Linear between neighbouring keys (rotations the short way round); held before the first key
    // and after the last.
    Vec3 sampleVector(float time) const;
    Quat sampleRotation(float time) const;
};

// A keyframed motion of a node tree: its length in seconds, whether it loops, and its tracks.
struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<AnimationTrack> tracks;

    // The clip time a state reaches after playing `elapsed` seconds: wrapped when looping,
    // held at the end otherwise.
    float clipTime(float elapsed) const;
};

}  // namespace rs
