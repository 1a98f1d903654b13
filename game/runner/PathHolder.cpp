#include "game/runner/PathHolder.h"

#include <algorithm>

std::vector<rs::Vec3> PathHolder::GetPath(const rs::Vec3& offset) {
    if (paths.empty()) return {};
    std::vector<rs::Vec3>& points = paths[0].subPath;
    // The ride starts wherever the mover is, so the first anchor goes.
    if (!points.empty()) points.erase(points.begin());
    // Stored as handle out, handle in, anchor; the tween wants anchor, handle out, handle in.
    for (size_t i = 0; i + 3 <= points.size(); i += 3) std::rotate(points.begin() + i, points.begin() + i + 2, points.begin() + i + 3);
    for (rs::Vec3& p : points) p += offset;
    return points;
}
