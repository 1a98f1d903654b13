#pragma once
#include <deque>
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace rs {

// A ribbon along the path its transform took during the last `time` seconds (scaled game
// time), turned to face the camera; width and colour run from the newest point to the oldest.
class TrailRenderer : public Component {
public:
    TrailRenderer();

    float time = 0.5f;
    float startWidth = 0.3f;
    float endWidth = 0.0f;
    Vec4 startColor{1.0f};
    Vec4 endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    std::shared_ptr<Material> material;  // Sprite by default

    // Forgets the recorded path (a teleported object starts a fresh trail).
    void clear() { points_.clear(); }
    int pointCount() const { return static_cast<int>(points_.size()); }

    // The renderer calls these: record the transform's position and age the points, then build
    // the ribbon as seen from `viewer`. Null when there is nothing to draw.
    void sample(double now);
    const Mesh* buildMesh(const Vec3& viewer);

    void onEnable() override;
    void onDisable() override;

private:
    struct Point {
        Vec3 position;
        double time;
    };
    std::deque<Point> points_;
    std::shared_ptr<Mesh> mesh_;
    double now_ = 0.0;
};

}  // namespace rs
