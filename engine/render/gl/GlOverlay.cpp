/*
 * Draws a list of 2D quads over a frame, in list order. The constructor links a textured and a
 * plain program from one source and sets up a single vertex array. draw copies the quads into one
 * vertex buffer, enlarges the buffers if needed, then walks the list and issues one call per run
 * of quads that share image and clipping. Programs, blending, culling and depth go through the
 * GlState passed in, while the scissor test is switched directly and is left off at the end.
 */
#include "engine/render/gl/GlOverlay.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/gl/GlPrograms.h"

namespace rs {
namespace {

// The attribute pointers set in the constructor follow this layout, so a changed field needs a
// matching change there.
struct OverlayVertex {
    Vec2 position;
    Vec2 uv;
    Vec4 color;
};

}  // namespace

GlOverlay::GlOverlay() {
    const ShaderSource source = overlayShaderSource();
    for (Program* p : {&textured_, &plain_}) {
        const bool plain = p == &plain_;
        p->program = linkProgram(source.vertex, plain ? withDefine(source.fragment, "RS_UNTEXTURED") : source.fragment,
                                 plain ? "overlay (untextured)" : "overlay");
        p->pixelToClip = RS_GL(glGetUniformLocation(p->program, "rs_PixelToClip"));
        // GL gives -1 for a uniform the linked program does not use, as can happen in the plain
        // form; draw tests for that before setting it.
        p->texture = RS_GL(glGetUniformLocation(p->program, "rs_Texture"));
    }
    RS_GL(glGenVertexArrays(1, &vao_));
    RS_GL(glGenBuffers(1, &vbo_));
    RS_GL(glGenBuffers(1, &ibo_));
    RS_GL(glBindVertexArray(vao_));
    RS_GL(glBindBuffer(GL_ARRAY_BUFFER, vbo_));
    RS_GL(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_));
    const GLsizei stride = sizeof(OverlayVertex);
    RS_GL(glEnableVertexAttribArray(0));
    RS_GL(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, position))));
    RS_GL(glEnableVertexAttribArray(1));
    RS_GL(glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, uv))));
    RS_GL(glEnableVertexAttribArray(2));
    RS_GL(glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(OverlayVertex, color))));
    // Unbinding keeps later index buffer binds elsewhere from altering this vertex array.
    RS_GL(glBindVertexArray(0));
}

GlOverlay::~GlOverlay() {
    RS_GL(glDeleteProgram(textured_.program));
    RS_GL(glDeleteProgram(plain_.program));
    RS_GL(glDeleteVertexArrays(1, &vao_));
    RS_GL(glDeleteBuffers(1, &vbo_));
    RS_GL(glDeleteBuffers(1, &ibo_));
}

void GlOverlay::draw(const DrawList2D& list, float scale, const GlTarget& frame, GlState& state, GlTextures& textures) {
    if (list.quads.empty()) return;
    RS_GL(glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo));
    RS_GL(glViewport(0, 0, frame.width, frame.height));
    std::vector<OverlayVertex> vertices;
    vertices.reserve(list.quads.size() * 4);
    for (const Quad2D& q : list.quads)
        for (int i = 0; i < 4; ++i) vertices.push_back({q.corners[i], q.uv[i], q.color});
    const size_t quads = list.quads.size();
    // Bound before any upload, because the index data below goes to the buffer this vertex array
    // remembers.
    RS_GL(glBindVertexArray(vao_));
    RS_GL(glBindBuffer(GL_ARRAY_BUFFER, vbo_));
    // The index pattern is the same for every list, so it is rebuilt only when the list outgrows
    // the capacity; shorter lists use its front part.
    if (quads > capacity_) {
        std::vector<uint32_t> indices;
        indices.reserve(quads * 6);
        for (uint32_t i = 0; i < quads; ++i) {
            const uint32_t b = i * 4;
            // Corners run around the quad and split along the diagonal from 0 to 2: quad 1 gives
            // 4, 5, 6 and 4, 6, 7.
            indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        RS_GL(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_DYNAMIC_DRAW));
        // Only reserves the space; the vertices follow in the call below, which also serves lists
        // that already fit.
        RS_GL(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(OverlayVertex)), nullptr, GL_STREAM_DRAW));
        capacity_ = quads;
    }
    RS_GL(glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(OverlayVertex)), vertices.data()));

    for (const Program* p : {&plain_, &textured_}) {
        // glUniform calls act on the program in use, so each one is selected before its values are
        // set.
        state.useProgram(p->program);
        // Clip space is 2 units wide: at scale 2 and width 800 the factor is 0.005, so 400 list
        // units span the frame.
        RS_GL(glUniform2f(p->pixelToClip, 2.0f * scale / frame.width, 2.0f * scale / frame.height));
        if (p->texture >= 0) RS_GL(glUniform1i(p->texture, 0));
    }
    RS_GL(glActiveTexture(GL_TEXTURE0));
    state.setBlend(BlendMode::Alpha);
    state.setCull(CullMode::None);
    // With depth off, list order alone decides what lies on top.
    state.setDepth(false, false);

    // Consecutive quads with the same picture and clipping go in one draw.
    size_t start = 0;
    while (start < quads) {
        const Quad2D& first = list.quads[start];
        size_t end = start + 1;
        while (end < quads) {
            const Quad2D& q = list.quads[end];
            // Only neighbours are merged, which keeps the draw order: images A, B, A take three
            // draws. Rectangles matter only when both quads clip.
            if (q.image != first.image || q.clip != first.clip || (q.clip && q.clipRect != first.clipRect)) break;
            ++end;
        }
        if (first.clip) {
            RS_GL(glEnable(GL_SCISSOR_TEST));
            const Vec4 r = first.clipRect * scale;
            // The rectangle is scaled to frame pixels and fractions are cut off. Negative sizes
            // become 0, which hides the run, since glScissor rejects them.
            RS_GL(glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), std::max(static_cast<GLsizei>(r.z), 0),
                      std::max(static_cast<GLsizei>(r.w), 0)));
        } else {
            RS_GL(glDisable(GL_SCISSOR_TEST));
        }
        if (first.image) {
            state.useProgram(textured_.program);
            textures.bindOverlayImage(first.image);
        } else {
            state.useProgram(plain_.program);
        }
        // The offset is in bytes: a run starting at quad 3 skips 18 indices, or 72 bytes.
        RS_GL(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((end - start) * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(start * 6 * sizeof(uint32_t))));
        start = end;
    }
    // Otherwise the last clip rectangle would also cut whatever is drawn or cleared next.
    RS_GL(glDisable(GL_SCISSOR_TEST));
}

}  // namespace rs
