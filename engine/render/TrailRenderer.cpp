/*
 * Records the recent positions of an object and builds a camera-facing ribbon from them. While
 * enabled, the component is registered with the Renderer. sample must run before buildMesh, which
 * measures ages against the time that sample stored. The ribbon mesh is reused, so each buildMesh
 * overwrites the result of the one before.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace rs {

TrailRenderer::TrailRenderer() : material(Material::create("Sprite")), mesh_(std::make_shared<Mesh>()) {}

void TrailRenderer::onEnable() { engine().system<Renderer>().addTrail(this); }

void TrailRenderer::onDisable() {
    if (Renderer* r = engine().findSystem<Renderer>()) r->removeTrail(this);
}

// Points lie oldest first, so expiry only looks at the front. It also runs while not emitting,
// which lets a stopped trail run out.
void TrailRenderer::sample(double now) {
    now_ = now;
    while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
    if (!emitting) return;
    const Vec3 p = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) points_.push_back({p, now});
}

const Mesh* TrailRenderer::buildMesh(const Vec3& viewer) {
    // The head follows the object between recorded points.
    std::vector<Point> path(points_.begin(), points_.end());
    if (emitting && !path.empty() && path.back().position != transform().position())
        path.push_back({transform().position(), now_});
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.indices.clear();
    // A time of zero would otherwise divide by zero in the age below.
    if (path.size() < 2 || time <= 0.0f) return nullptr;
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec3 prev = path[i > 0 ? i - 1 : i].position;
        const Vec3 next = path[i + 1 < n ? i + 1 : i].position;
        Vec3 tangent = next - prev;
        if (glm::dot(tangent, tangent) < 1e-12f) tangent = axis::forward;
        // Perpendicular to both path and view line; looking straight along the path makes it zero,
        // hence the fixed fallback.
        Vec3 side = glm::cross(tangent, viewer - path[i].position);
        const float len = glm::length(side);
        side = len > 1e-9f ? side / len : axis::right;
        // With time 0.5, a point 0.25 seconds old has age 0.5 and, at the default widths, a width
        // of 0.15.
        const float age = glm::clamp(static_cast<float>((now_ - path[i].time) / time), 0.0f, 1.0f);
        const float width = glm::mix(startWidth, endWidth, age);
        const Vec4 color = glm::mix(startColor, endColor, age);
        const float u = static_cast<float>(i) / static_cast<float>(n - 1);
        m.vertices.push_back({path[i].position - side * (width * 0.5f), Vec3(0, 1, 0), Vec2(u, 1), color});
        m.vertices.push_back({path[i].position + side * (width * 0.5f), Vec3(0, 1, 0), Vec2(u, 0), color});
        if (i + 1 < n) {
            const uint32_t b = static_cast<uint32_t>(i * 2);
            // Two triangles join this pair of vertices to the next: i = 1 gives 2, 3, 5 and 2, 5,
            // 4.
            m.indices.insert(m.indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    m.touch();
    return &m;
}

}  // namespace rs
