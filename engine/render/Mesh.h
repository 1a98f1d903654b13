#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace rs {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0.0f};
    Vec4 color{1.0f};
};

// Triangles in main memory. Submeshes are index ranges drawn with their own material slot.
// Front faces wind so that cross(b - a, c - a) points out of the surface.
// `version` goes up on every change so a backend knows when to upload again.
class Mesh {
public:
    struct Submesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    Mesh();
    ~Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    // From parallel arrays; normals are computed flat when absent, uvs and colours default.
    static std::shared_ptr<Mesh> fromArrays(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                                            const std::vector<Vec3>& normals = {}, const std::vector<Vec2>& uvs = {},
                                            const std::vector<Vec4>& colors = {});

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Submesh> submeshes;  // empty means one submesh over all indices

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    // Call after changing the arrays: updates the bounds and the version.
    void touch();

    int submeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    Submesh submesh(int index) const;
    const Vec3& boundsMin() const { return boundsMin_; }
    const Vec3& boundsMax() const { return boundsMax_; }
    Vec3 boundsCenter() const { return (boundsMin_ + boundsMax_) * 0.5f; }
    float boundsRadius() const { return glm::length(boundsMax_ - boundsMin_) * 0.5f; }

    // Replaces every normal with its triangle's face normal (vertices must not be shared).
    void recalculateFlatNormals();

    // Ids of meshes destroyed since the last call, for backends to free their copies.
    static std::vector<uint64_t> takeReleased();
    // Only a device that keeps copies needs the ids; without one nothing is recorded.
    static void trackReleases(bool on);

private:
    uint64_t id_;
    uint64_t version_ = 1;
    Vec3 boundsMin_{0.0f};
    Vec3 boundsMax_{0.0f};
};

}  // namespace rs
