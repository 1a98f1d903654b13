/*
 * Gives each mesh object an id and a version, by which a backend can match its copy and see when
 * it is stale. Edits to the arrays must be followed by touch(), which renews the bounds and raises
 * the version. The destructor hands the id to a shared release list that takeReleased() empties.
 */
#include "engine/render/Mesh.h"

#include <atomic>

#include "engine/render/ReleaseList.h"

namespace rs {
namespace {
// Atomic, so meshes made on different threads still get different ids.
std::atomic<uint64_t> g_nextMeshId{1};
// Never destroyed: a resource held in a static may die after every other static.
ReleaseList& releases() {
    static ReleaseList* list = new ReleaseList;
    return *list;
}
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

Mesh::~Mesh() { releases().released(id_); }

// A copy is a new mesh to a backend: it has its own id and starts at version 1.
Mesh::Mesh(const Mesh& other)
    : vertices(other.vertices),
      indices(other.indices),
      submeshes(other.submeshes),
      id_(g_nextMeshId++),
      boundsMin_(other.boundsMin_),
      boundsMax_(other.boundsMax_) {}

// Keeps its own id; touch() raises the version so that the new contents are uploaded.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        vertices = other.vertices;
        indices = other.indices;
        submeshes = other.submeshes;
        touch();
    }
    return *this;
}

std::shared_ptr<Mesh> Mesh::fromArrays(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                                       const std::vector<Vec3>& normals, const std::vector<Vec2>& uvs,
                                       const std::vector<Vec4>& colors) {
    auto mesh = std::make_shared<Mesh>();
    // Normals of the wrong count are treated as absent.
    const bool flat = normals.size() != positions.size();
    if (flat) {
        // Flat normals need a vertex per triangle corner.
        for (uint32_t i : indices) {
            Vertex v;
            // at() throws on an index outside the positions.
            v.position = positions.at(i);
            if (i < uvs.size()) v.uv = uvs[i];
            if (i < colors.size()) v.color = colors[i];
            mesh->vertices.push_back(v);
            // Numbers the corners in order: a quad of 4 positions and 6 indices becomes 6 vertices
            // with indices 0 to 5.
            mesh->indices.push_back(static_cast<uint32_t>(mesh->indices.size()));
        }
        mesh->recalculateFlatNormals();
    } else {
        for (size_t i = 0; i < positions.size(); ++i) {
            Vertex v;
            v.position = positions[i];
            v.normal = normals[i];
            if (i < uvs.size()) v.uv = uvs[i];
            if (i < colors.size()) v.color = colors[i];
            mesh->vertices.push_back(v);
        }
        mesh->indices = indices;
    }
    mesh->touch();
    return mesh;
}

void Mesh::touch() {
    ++version_;
    if (vertices.empty()) {
        boundsMin_ = boundsMax_ = Vec3(0.0f);
        return;
    }
    // Starts from a real vertex; starting from zero would stretch the box to the origin.
    boundsMin_ = boundsMax_ = vertices[0].position;
    for (const Vertex& v : vertices) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
    }
}

Mesh::Submesh Mesh::submesh(int index) const {
    // With no submesh list the index is ignored; otherwise one out of range throws.
    if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    return submeshes.at(index);
}

void Mesh::recalculateFlatNormals() {
    // One or two indices left over at the end are skipped.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        Vertex& a = vertices[indices[t]];
        Vertex& b = vertices[indices[t + 1]];
        Vertex& c = vertices[indices[t + 2]];
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        const float len = glm::length(n);
        // A triangle with almost no area has no usable direction, and dividing by its length could
        // give NaN, so it points up.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
        a.normal = b.normal = c.normal = n;
    }
}

std::vector<uint64_t> Mesh::takeReleased() { return releases().take(); }

void Mesh::trackReleases(bool on) { releases().track(on); }

}  // namespace rs
