#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rs::primitives {
namespace {

constexpr float kPi = 3.14159265358979f;

// Collects flat triangles; for convex solids the winding is fixed up to face away from `centre`.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, const Vec3* outwardFrom = nullptr) {
        Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len < 1e-9f) return;  // collapsed corners (poles, zero-width seams) add nothing
        n /= len;
        if (outwardFrom && glm::dot(n, (a + b + c) / 3.0f - *outwardFrom) < 0) {
            std::swap(b, c);
            std::swap(ub, uc);
            n = -n;
        }
        const uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
        mesh->vertices.push_back({a, n, ua, Vec4(1.0f)});
        mesh->vertices.push_back({b, n, ub, Vec4(1.0f)});
        mesh->vertices.push_back({c, n, uc, Vec4(1.0f)});
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2});
    }
    // Corners in order around the face.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua, Vec2 ub, Vec2 uc, Vec2 ud, const Vec3* outwardFrom = nullptr) {
        triangle(a, b, c, ua, ub, uc, outwardFrom);
        triangle(a, c, d, ua, uc, ud, outwardFrom);
    }
    std::shared_ptr<Mesh> finish() {
        // Generated meshes stay for as long as shapes use them: drop the growth slack.
        mesh->vertices.shrink_to_fit();
        mesh->indices.shrink_to_fit();
        mesh->touch();
        return mesh;
    }
};

// A sphere of `radius` cut along its three axis planes, the eight pieces pushed apart by
// `inner` (half extents of the flat middle): a rounded box, a capsule (inner x, z = 0) or a sphere.
std::shared_ptr<Mesh> roundedSolid(const Vec3& inner, float radius, int quarterSteps) {
    const int q = std::max(quarterSteps, 1);
    const Vec3 centre(0.0f);
    // Rows: top hemisphere 0..q, bottom hemisphere q..2q (the equator twice, one per side).
    struct Row {
        float theta;
        float sy;
    };
    std::vector<Row> rows;
    for (int i = 0; i <= q; ++i) rows.push_back({kPi * 0.5f * i / q, 1.0f});
    for (int i = 0; i <= q; ++i) rows.push_back({kPi * 0.5f + kPi * 0.5f * i / q, -1.0f});
    // Columns: four quarters, each q + 1 angles; phi measured from +Z towards +X.
    struct Col {
        float phi;
        float sx, sz;
    };
    std::vector<Col> cols;
    const float sxs[4] = {1, 1, -1, -1};
    const float szs[4] = {1, -1, -1, 1};
    for (int quarter = 0; quarter < 4; ++quarter)
        for (int j = 0; j <= q; ++j) cols.push_back({kPi * 0.5f * (quarter + static_cast<float>(j) / q), sxs[quarter], szs[quarter]});

    // Exact zeros at the poles and seams, so corners that meet there weld exactly.
    auto snap = [](float v) { return std::abs(v) < 1e-6f ? 0.0f : v; };
    auto point = [&](const Row& r, const Col& c) {
        const float st = snap(std::sin(r.theta)), ct = snap(std::cos(r.theta));
        const Vec3 d(st * snap(std::sin(c.phi)), ct, st * snap(std::cos(c.phi)));
        return d * radius + Vec3(c.sx * inner.x, r.sy * inner.y, c.sz * inner.z);
    };
    Builder b;
    const int nr = static_cast<int>(rows.size());
    const int nc = static_cast<int>(cols.size());
    for (int i = 0; i + 1 < nr; ++i)
        for (int j = 0; j < nc; ++j) {
            const int j2 = (j + 1) % nc;
            const float u0 = static_cast<float>(j) / nc, u1 = static_cast<float>(j + 1) / nc;
            const float v0 = static_cast<float>(i) / (nr - 1), v1 = static_cast<float>(i + 1) / (nr - 1);
            b.quad(point(rows[i], cols[j]), point(rows[i], cols[j2]), point(rows[i + 1], cols[j2]), point(rows[i + 1], cols[j]),
                   {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, &centre);
        }
    // The flat caps left open between the four quarters at each pole.
    for (const Row& r : {rows.front(), rows.back()}) {
        Vec3 p[4];
        for (int quarter = 0; quarter < 4; ++quarter) p[quarter] = point(r, cols[quarter * (q + 1)]);
        b.quad(p[0], p[1], p[2], p[3], {1, 1}, {1, 0}, {0, 0}, {0, 1}, &centre);
    }
    return b.finish();
}

}  // namespace

std::shared_ptr<Mesh> box(const Vec3& size) {
    const Vec3 h = size * 0.5f;
    const Vec3 centre(0.0f);
    Builder b;
    // Each face: outward normal n and its up direction v; right = cross(n, v) as seen from outside.
    const Vec3 faces[6][2] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                              {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
    for (const auto& f : faces) {
        const Vec3 n = f[0], v = f[1], r = glm::cross(n, v);
        const Vec3 c = n * h, ru = r * h, vu = v * h;
        b.quad(c - ru - vu, c - ru + vu, c + ru + vu, c + ru - vu, {0, 1}, {0, 0}, {1, 0}, {1, 1}, &centre);
    }
    return b.finish();
}

std::shared_ptr<Mesh> roundedBox(const Vec3& size, float radius, int cornerSegments) {
    const Vec3 h = size * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
    if (r <= 0.0f) return box(size);
    return roundedSolid(h - Vec3(r), r, cornerSegments);
}

std::shared_ptr<Mesh> sphere(float radius, int segments) {
    return roundedSolid(Vec3(0.0f), radius, std::max((segments + 3) / 4, 1));
}

std::shared_ptr<Mesh> capsule(float radius, float height, int segments) {
    const float half = std::max(height * 0.5f - radius, 0.0f);
    return roundedSolid(Vec3(0, half, 0), radius, std::max((segments + 3) / 4, 1));
}

std::shared_ptr<Mesh> cylinder(float radius, float height, int segments) {
    const int n = std::max(segments, 3);
    const float hy = height * 0.5f;
    const Vec3 centre(0.0f), top(0, hy, 0), bottom(0, -hy, 0);
    Builder b;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        const Vec3 p0(std::sin(a0) * radius, 0, std::cos(a0) * radius), p1(std::sin(a1) * radius, 0, std::cos(a1) * radius);
        const float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(i + 1) / n;
        b.quad(p0 + top, p1 + top, p1 + bottom, p0 + bottom, {u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}, &centre);
        const Vec2 c0 = Vec2(0.5f) + Vec2(std::sin(a0), std::cos(a0)) * 0.5f;
        const Vec2 c1 = Vec2(0.5f) + Vec2(std::sin(a1), std::cos(a1)) * 0.5f;
        b.triangle(top, p0 + top, p1 + top, {0.5f, 0.5f}, c0, c1, &centre);
        b.triangle(bottom, p1 + bottom, p0 + bottom, {0.5f, 0.5f}, c1, c0, &centre);
    }
    return b.finish();
}

std::shared_ptr<Mesh> cone(float radius, float height, int segments) {
    const int n = std::max(segments, 3);
    const float hy = height * 0.5f;
    const Vec3 apex(0, hy, 0), base(0, -hy, 0);
    // The apex and base centre lie on the axis, so measure "outward" from a point inside.
    const Vec3 inside(0, -hy * 0.5f, 0);
    Builder b;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        const Vec3 p0(std::sin(a0) * radius, -hy, std::cos(a0) * radius), p1(std::sin(a1) * radius, -hy, std::cos(a1) * radius);
        const float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(i + 1) / n;
        b.triangle(apex, p0, p1, {(u0 + u1) * 0.5f, 0}, {u0, 1}, {u1, 1}, &inside);
        const Vec2 c0 = Vec2(0.5f) + Vec2(std::sin(a0), std::cos(a0)) * 0.5f;
        const Vec2 c1 = Vec2(0.5f) + Vec2(std::sin(a1), std::cos(a1)) * 0.5f;
        b.triangle(base, p1, p0, {0.5f, 0.5f}, c1, c0, &inside);
    }
    return b.finish();
}

std::shared_ptr<Mesh> plane(float width, float depth, int subdivisions) {
    const int n = std::max(subdivisions, 1);
    Builder b;
    const Vec3 below(0, -1, 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const float x0 = width * (static_cast<float>(i) / n - 0.5f), x1 = width * (static_cast<float>(i + 1) / n - 0.5f);
            const float z0 = depth * (static_cast<float>(j) / n - 0.5f), z1 = depth * (static_cast<float>(j + 1) / n - 0.5f);
            const float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(i + 1) / n;
            const float v0 = 1.0f - static_cast<float>(j) / n, v1 = 1.0f - static_cast<float>(j + 1) / n;
            b.quad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}, &below);
        }
    return b.finish();
}

std::shared_ptr<Mesh> quad(float width, float height) {
    const float hx = width * 0.5f, hy = height * 0.5f;
    const Vec3 behind(0, 0, 1);
    Builder b;
    b.quad({-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, &behind);
    return b.finish();
}

}  // namespace rs::primitives
