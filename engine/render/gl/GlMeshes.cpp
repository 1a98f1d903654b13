/*
 * Keeps one vertex array with a vertex and an index buffer per mesh id. vertexArrayFor creates
 * them on first use, then compares the stored version with the mesh's and uploads only on a
 * difference. release and the destructor delete the GL objects, so the context must still be
 * current when they run.
 */
#include "engine/render/gl/GlMeshes.h"

#include <cstddef>

namespace rs {

GlMeshes::~GlMeshes() {
    for (auto& [id, b] : meshes_) free(b);
}

void GlMeshes::free(Buffers& b) {
    RS_GL(glDeleteVertexArrays(1, &b.vao));
    RS_GL(glDeleteBuffers(1, &b.vbo));
    RS_GL(glDeleteBuffers(1, &b.ibo));
    b = Buffers();
}

void GlMeshes::release(const std::vector<uint64_t>& meshIds) {
    for (uint64_t id : meshIds) {
        auto it = meshes_.find(id);
        // A mesh that was never drawn has no entry here.
        if (it == meshes_.end()) continue;
        free(it->second);
        meshes_.erase(it);
    }
}

GLuint GlMeshes::vertexArrayFor(const Mesh& mesh) {
    // The lookup inserts an empty entry for a new id; its zero vao is what triggers creation.
    Buffers& g = meshes_[mesh.id()];
    if (!g.vao) {
        RS_GL(glGenVertexArrays(1, &g.vao));
        RS_GL(glGenBuffers(1, &g.vbo));
        RS_GL(glGenBuffers(1, &g.ibo));
        RS_GL(glBindVertexArray(g.vao));
        RS_GL(glBindBuffer(GL_ARRAY_BUFFER, g.vbo));
        // The vertex array remembers this index buffer binding, while the vertex buffer is
        // captured by each glVertexAttribPointer call. That is why a refill binds vbo again but
        // not ibo.
        RS_GL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo));
        const GLsizei stride = sizeof(Vertex);
        RS_GL(glEnableVertexAttribArray(0));
        RS_GL(glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position))));
        RS_GL(glEnableVertexAttribArray(1));
        RS_GL(glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal))));
        RS_GL(glEnableVertexAttribArray(2));
        RS_GL(glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv))));
        RS_GL(glEnableVertexAttribArray(3));
        RS_GL(glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color))));
    }
    // This must come before the index upload, which goes to the index buffer of the bound vertex
    // array. It stays bound on return.
    RS_GL(glBindVertexArray(g.vao));
    if (g.version != mesh.version()) {
        RS_GL(glBindBuffer(GL_ARRAY_BUFFER, g.vbo));
        const size_t vbytes = mesh.vertices.size() * sizeof(Vertex);
        const size_t ibytes = mesh.indices.size() * sizeof(uint32_t);
        // Meshes that change (trails, particles) keep their buffers and only refill them.
        if (vbytes > g.vertexCapacity) {
            // Version 0 marks buffers not filled yet, so the first upload is static, and a mesh
            // that outgrows its buffer later gets a dynamic one.
            RS_GL(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data(),
                         g.version ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW));
            g.vertexCapacity = vbytes;
        } else if (vbytes) {
            RS_GL(glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data()));
        }
        if (ibytes > g.indexCapacity) {
            RS_GL(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), mesh.indices.data(),
                         g.version ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW));
            // Capacity only grows: after 400 bytes, an upload of 300 overwrites the front and
            // leaves it at 400.
            g.indexCapacity = ibytes;
        } else if (ibytes) {
            RS_GL(glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), mesh.indices.data()));
        }
        g.version = mesh.version();
    }
    return g.vao;
}

}  // namespace rs
