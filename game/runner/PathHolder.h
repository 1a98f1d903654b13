#pragma once
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// One stored stretch of a bonus road: anchor 0, handle out of 0, handle into 1, anchor 1, ...
// (3k + 1 points for k segments).
struct SubBeizerPath {
    std::vector<rs::Vec3> subPath;
    static void describe(rs::FieldList<SubBeizerPath>& f) { f.field("subPath", &SubBeizerPath::subPath); }
};

// A bonus road's authored curve, handed out as the waypoints of a cubic Bezier path tween.
class PathHolder : public rs::Component {
public:
    // The editable curve is an authoring matter; its points are stored in `paths`.
    std::vector<SubBeizerPath> paths;
    int index = 0;

    static void describe(rs::FieldList<PathHolder>& f) {
        f.field("paths", &PathHolder::paths).field("index", &PathHolder::index);
    }

    // Each waypoint followed by its two control points, shifted by `offset`. Rewrites the stored
    // first sub-path in place, so it is asked once per map; empty when nothing is stored.
    std::vector<rs::Vec3> GetPath(const rs::Vec3& offset);
};
