#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/gl/GlCall.h"

namespace rs {

// The vertex arrays and buffers of meshes, by mesh id: made on first draw, refilled when the
// mesh changes, freed when the mesh goes.
class GlMeshes {
public:
    GlMeshes() = default;
    ~GlMeshes();
    GlMeshes(const GlMeshes&) = delete;
    GlMeshes& operator=(const GlMeshes&) = delete;

    // The mesh's vertex array, up to date with the mesh.
    GLuint vertexArrayFor(const Mesh& mesh);
    void release(const std::vector<uint64_t>& meshIds);

private:
    struct Buffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        size_t vertexCapacity = 0, indexCapacity = 0;
    };
    static void free(Buffers& b);

    std::unordered_map<uint64_t, Buffers> meshes_;
};

}  // namespace rs
