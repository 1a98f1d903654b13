/*
 * Checks the geometry of the generated shapes and the bookkeeping of meshes. A table of shapes
 * runs through one test that walks every triangle for normals, winding and texture coordinates,
 * then compares the bounds; solid shapes must also pass an edge count that proves the surface
 * closed. The remaining tests cover facing, meshes built from arrays, and the list of released
 * mesh ids, which is shared state that has to be drained and switched off again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace rs {
namespace {

using WeldKey = std::tuple<long, long, long>;
WeldKey weld(const Vec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Closed: after welding equal positions, every directed edge is matched by the reverse edge
// of exactly one other triangle (consistent winding, no holes, no overlaps).
::testing::AssertionResult closed(const Mesh& m) {
    std::map<std::pair<WeldKey, WeldKey>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            // Edges are keyed by position, not by index, because each corner has its own vertex
            // and neighbouring triangles share no indices.
            const WeldKey a = weld(m.vertices[m.indices[t + e]].position);
            const WeldKey b = weld(m.vertices[m.indices[t + (e + 1) % 3]].position);
            ++edges[{a, b}];
        }
    for (const auto& [edge, count] : edges) {
        // Two uses in the same direction mean a doubled triangle or a neighbour wound the wrong
        // way.
        if (count != 1) return ::testing::AssertionFailure() << "an edge is used " << count << " times in one direction";
        auto reverse = edges.find({edge.second, edge.first});
        if (reverse == edges.end() || reverse->second != 1) return ::testing::AssertionFailure() << "an open edge";
    }
    return ::testing::AssertionSuccess();
}

// One row of the shape table. The name also becomes the test's name, and the mesh is made inside
// the test through the function.
struct Case {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    int triangles;  // -1: not checked
    bool solid;
    Vec3 size;      // bounds
};

class PrimitiveTest : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveTest, ShapeIsSound) {
    const Case& c = GetParam();
    const auto mesh = c.make();
    const Mesh& m = *mesh;
    ASSERT_EQ(m.indices.size() % 3, 0u);
    if (c.triangles >= 0) {
        EXPECT_EQ(static_cast<int>(m.indices.size() / 3), c.triangles);
    }
    EXPECT_EQ(m.vertices.size(), m.indices.size()) << "flat shading: every corner its own vertex";
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vertex& a = m.vertices[m.indices[t]];
        const Vertex& b = m.vertices[m.indices[t + 1]];
        const Vertex& v = m.vertices[m.indices[t + 2]];
        ASSERT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
        // The normal agrees with the winding (front faces wind to cross(b - a, c - a)).
        const Vec3 face = glm::normalize(glm::cross(b.position - a.position, v.position - a.position));
        // A flipped triangle gives about -1 here. One with no area gives NaN from normalize, which
        // fails the comparison too.
        ASSERT_GT(glm::dot(face, a.normal), 0.999f);
        for (const Vertex* x : {&a, &b, &v}) {
            ASSERT_GE(x->uv.x, 0.0f);
            ASSERT_LE(x->uv.x, 1.0f);
            ASSERT_GE(x->uv.y, 0.0f);
            ASSERT_LE(x->uv.y, 1.0f);
        }
        if (c.solid) {
            // The centroid stands in for the outward direction. That holds for convex shapes with
            // the origin inside, so a solid built off centre would need another check.
            const Vec3 centroid = (a.position + b.position + v.position) / 3.0f;
            ASSERT_GT(glm::dot(a.normal, centroid), 0.0f) << "solid normals point outward";
        }
    }
    if (c.solid) {
        EXPECT_TRUE(closed(m));
    }
    EXPECT_NEAR(m.boundsMax().x - m.boundsMin().x, c.size.x, 1e-4f);
    EXPECT_NEAR(m.boundsMax().y - m.boundsMin().y, c.size.y, 1e-4f);
    EXPECT_NEAR(m.boundsMax().z - m.boundsMin().z, c.size.z, 1e-4f);
}

// The counts follow from the arguments: the cylinder has 12 sides of 2 triangles and two caps of
// 12, so 48; the cone 12 + 12 = 24; the plane 3 x 3 cells of 2, so 18. The clamped box asks for a
// radius of 5 on a unit cube and must still measure 1 each way.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(Case{"box", [] { return primitives::box({2, 1, 3}); }, 12, true, {2, 1, 3}},
                      Case{"roundedBox", [] { return primitives::roundedBox({2, 1, 3}, 0.25f, 2); }, -1, true, {2, 1, 3}},
                      Case{"roundedBoxClamped", [] { return primitives::roundedBox({1, 1, 1}, 5.0f, 1); }, -1, true, {1, 1, 1}},
                      Case{"cylinder", [] { return primitives::cylinder(0.5f, 2.0f, 12); }, 48, true, {1, 2, 1}},
                      Case{"sphere", [] { return primitives::sphere(1.0f, 12); }, -1, true, {2, 2, 2}},
                      Case{"capsule", [] { return primitives::capsule(0.5f, 3.0f, 8); }, -1, true, {1, 3, 1}},
                      Case{"cone", [] { return primitives::cone(1.0f, 2.0f, 12); }, 24, true, {2, 2, 2}},
                      Case{"plane", [] { return primitives::plane(4, 2, 3); }, 18, false, {4, 0, 2}},
                      Case{"quad", [] { return primitives::quad(2, 1); }, 2, false, {2, 1, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(PrimitiveFacing, PlaneFacesUpAndQuadFacesTheViewer) {
    const auto p = primitives::plane(1, 1, 2);
    for (const Vertex& v : p->vertices) EXPECT_NEAR(v.normal.y, 1.0f, 1e-6f);
    const auto q = primitives::quad();
    for (const Vertex& v : q->vertices) EXPECT_NEAR(v.normal.z, -1.0f, 1e-6f);
    // uv (0, 0) at the top left, as images are stored.
    for (const Vertex& v : q->vertices)
        if (v.position.x < 0 && v.position.y > 0) {
            EXPECT_EQ(v.uv, Vec2(0, 0));
        }
}

TEST(MeshFromArrays, FlatNormalsWhenNoneGivenAndBoundsFollowChanges) {
    // The winding gives cross((0, 0, 1), (1, 0, 0)) = (0, 1, 0), hence the upward normal.
    const auto m = Mesh::fromArrays({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2}, {}, {{0, 0}, {0, 1}, {1, 0}});
    ASSERT_EQ(m->vertices.size(), 3u);
    for (const Vertex& v : m->vertices) EXPECT_NEAR(v.normal.y, 1.0f, 1e-6f);
    EXPECT_EQ(m->vertices[1].uv, Vec2(0, 1));
    const uint64_t before = m->version();
    m->vertices[0].position = {-2, 0, 0};
    // The vertices were written directly, so touch() announces the change; the version and the
    // bounds are checked after it.
    m->touch();
    EXPECT_GT(m->version(), before);
    EXPECT_FLOAT_EQ(m->boundsMin().x, -2.0f);

    // This winding alone would give (0, 0, -1), so finding +1 proves the normals were not
    // recomputed.
    const auto smooth = Mesh::fromArrays({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
    EXPECT_EQ(smooth->vertices[2].normal, Vec3(0, 0, 1)) << "given normals are kept";
}

TEST(MeshIds, CopiesGetTheirOwnIdAndDestroyedMeshesAreReported) {
    Mesh::trackReleases(true);
    // Throws away ids left by earlier meshes, so the next call reports on this test.
    Mesh::takeReleased();
    uint64_t id;
    {
        Mesh a;
        Mesh b(a);
        EXPECT_NE(a.id(), b.id());
        // Read while the mesh still exists. The copy dies in the same scope, so the list is
        // searched for this id rather than compared whole.
        id = a.id();
    }
    const auto released = Mesh::takeReleased();
    EXPECT_NE(std::find(released.begin(), released.end(), id), released.end());
    // Tracking is static and would otherwise stay on for the tests that follow.
    Mesh::trackReleases(false);
    { Mesh untracked; }
    EXPECT_TRUE(Mesh::takeReleased().empty()) << "nobody listens, nothing is kept";
}

}  // namespace
}  // namespace rs
