#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace rs {

enum class PathType {
    Linear,       // straight segments between the points
    CubicBezier,  // each waypoint followed by its two control points: the handle out of the previous
                  // anchor, then the handle into this waypoint
};

// A path from a start point through waypoints, walked by arc length so the mover keeps a constant
// speed along the whole path. `resolution` is the number of samples per curved segment.
class TweenPath {
public:
    TweenPath() = default;
    TweenPath(const Vec3& start, const std::vector<Vec3>& waypoints, PathType type, int resolution = 10);

    float length() const { return length_; }
    // Point at a fraction of the path's length; fractions outside [0, 1] hold the ends.
    Vec3 pointAt(float fraction) const;
    // The anchors the path passes through, start included.
    std::vector<Vec3> anchors() const;

private:
    struct Segment {
        Vec3 p0, c0, c1, p1;  // a straight segment keeps c0 == p0 and c1 == p1
        bool curved;
    };
    struct Sample {
        int segment;
        float u;         // curve parameter within the segment
        float distance;  // arc length from the start
    };
    Vec3 evaluate(const Segment& s, float u) const;

    std::vector<Segment> segments_;
    std::vector<Sample> samples_;
    Vec3 start_{0.0f};
    float length_ = 0.0f;
};

}  // namespace rs
