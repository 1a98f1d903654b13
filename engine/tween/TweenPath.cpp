/*
 * Turns waypoints into segments and then into a table of distances, so that a fraction of the
 * length can be mapped to a point. The constructor does all the measuring; pointAt only searches
 * the table and evaluates one segment. Speed along a curve is therefore as even as the sampling is
 * fine.
 */
#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace rs {

TweenPath::TweenPath(const Vec3& start, const std::vector<Vec3>& waypoints, PathType type, int resolution)
    : start_(start) {
    Vec3 from = start;
    if (type == PathType::Linear) {
        for (const Vec3& p : waypoints) {
            segments_.push_back({from, from, p, p, false});
            from = p;
        }
    } else {
        // A trailing group without both control points is not a segment.
        for (size_t i = 0; i + 2 < waypoints.size(); i += 3) {
            // Each group is stored anchor first, then its two control points. Seven waypoints make
            // two segments, and the seventh is ignored.
            segments_.push_back({from, waypoints[i + 1], waypoints[i + 2], waypoints[i], true});
            from = waypoints[i];
        }
    }
    const int steps = std::max(1, resolution);
    // This sample at distance 0 gives every later one a predecessor, which pointAt relies on.
    samples_.push_back({0, 0.0f, 0.0f});
    Vec3 last = start;
    float total = 0.0f;
    for (int s = 0; s < static_cast<int>(segments_.size()); ++s) {
        // Distance grows evenly with u on a straight segment, so one sample at its end is enough.
        const int n = segments_[s].curved ? steps : 1;
        for (int k = 1; k <= n; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(n);
            const Vec3 p = evaluate(segments_[s], u);
            // Sums chords, so a curve measures slightly short at a low resolution.
            total += glm::distance(last, p);
            samples_.push_back({s, u, total});
            last = p;
        }
    }
    length_ = total;
}

Vec3 TweenPath::evaluate(const Segment& s, float u) const {
    if (!s.curved) return s.p0 + (s.p1 - s.p0) * u;
    const float v = 1.0f - u;
    return v * v * v * s.p0 + 3.0f * v * v * u * s.c0 + 3.0f * v * u * u * s.c1 + u * u * u * s.p1;
}

Vec3 TweenPath::pointAt(float fraction) const {
    if (segments_.empty()) return start_;
    if (fraction <= 0.0f) return start_;
    // A path whose points all coincide has no length to divide, so any fraction above 0 gives its
    // last anchor.
    if (fraction >= 1.0f || length_ <= 0.0f) return segments_.back().p1;
    const float d = fraction * length_;
    // Finds the first sample at or beyond d; the distances never decrease, as the search requires.
    // With samples at 0, 3 and 7, fraction 0.5 gives d = 3.5, between 3 and 7, and k = 0.125.
    auto hi = std::lower_bound(samples_.begin() + 1, samples_.end(), d,
                               [](const Sample& s, float v) { return s.distance < v; });
    if (hi == samples_.end()) return segments_.back().p1;
    const Sample& b = *hi;
    const Sample& a = *(hi - 1);
    const float span = b.distance - a.distance;
    const float k = span > 0.0f ? (d - a.distance) / span : 1.0f;
    // The sample before may end the previous segment: it is then u = 0 of this one.
    const float ua = a.segment == b.segment ? a.u : 0.0f;
    return evaluate(segments_[b.segment], ua + (b.u - ua) * k);
}

std::vector<Vec3> TweenPath::anchors() const {
    std::vector<Vec3> out{start_};
    for (const Segment& s : segments_) out.push_back(s.p1);
    return out;
}

}  // namespace rs
