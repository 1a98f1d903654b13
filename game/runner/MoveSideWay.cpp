/*
 * Loops an object between two edges measured from the road's centre line, correcting for its own
 * offset and its parent's.
 */
#include "game/runner/MoveSideWay.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

void MoveSideWay::start() {
    rs::Transform& t = transform();
    const rs::Vec3 p = t.localPosition();
    const float r = offsetRottPos + p.x;
    // The object's right direction in its parent's space, where the sweep runs.
    const rs::Vec3 d = t.localRotation() * rs::axis::right;
    // With offsetRottPos 1, p.x 0.5, leftDist 2 and no rotation, r is 1.5 and the edge lies at
    // local x -3, which is -2 on the road.
    const rs::Vec3 leftEdge = p - d * (r + leftDist);
    const rs::Vec3 rightEdge = p + d * (rightDist - r);
    // Ending at p lets each restart continue without a jump.
    std::vector<rs::Vec3> points = isLeft ? std::vector<rs::Vec3>{leftEdge, rightEdge, p}
                                          : std::vector<rs::Vec3>{rightEdge, leftEdge, p};
    engine()
        .system<rs::TweenManager>()
        .path(t, std::move(points), timePerRound, rs::PathType::Linear, rs::TweenSpace::Local)
        .setEase(rs::Ease::Linear)
        .setLoops(-1, rs::LoopType::Restart);
}
