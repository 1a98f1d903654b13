/*
 * Remembers the last program, blend, cull and depth settings and calls GL only when a new one
 * differs. The memory is right only while these settings are changed through this class; after a
 * change made elsewhere, forget must run before the next setting.
 */
#include "engine/render/gl/GlState.h"

namespace rs {

void GlState::useProgram(GLuint program) {
    if (program_ == program) return;
    program_ = program;
    RS_GL(glUseProgram(program));
}

void GlState::setBlend(BlendMode mode) {
    if (blend_ == static_cast<int>(mode)) return;
    blend_ = static_cast<int>(mode);
    switch (mode) {
        case BlendMode::Opaque:
            RS_GL(glDisable(GL_BLEND));
            break;
        case BlendMode::Alpha:
            RS_GL(glEnable(GL_BLEND));
            // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.5 +
            // 0.5 * 0.5 = 0.75.
            RS_GL(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
            break;
        case BlendMode::Additive:
            RS_GL(glEnable(GL_BLEND));
            // Adds colour weighted by source alpha and leaves the target's alpha as it was.
            RS_GL(glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE));
            break;
        case BlendMode::Multiply:
            RS_GL(glEnable(GL_BLEND));
            RS_GL(glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_DST_ALPHA, GL_ZERO));
            break;
    }
}

void GlState::setCull(CullMode mode) {
    if (cull_ == static_cast<int>(mode)) return;
    cull_ = static_cast<int>(mode);
    if (mode == CullMode::None) {
        RS_GL(glDisable(GL_CULL_FACE));
    } else {
        RS_GL(glEnable(GL_CULL_FACE));
        RS_GL(glCullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT));
    }
}

void GlState::setDepth(bool test, bool write) {
    if (depthTest_ != static_cast<int>(test)) {
        depthTest_ = test;
        if (test)
            RS_GL(glEnable(GL_DEPTH_TEST));
        else
            RS_GL(glDisable(GL_DEPTH_TEST));
    }
    setDepthWrite(write);
}

void GlState::setDepthWrite(bool write) {
    if (depthWrite_ == static_cast<int>(write)) return;
    depthWrite_ = write;
    // The mask also governs depth clears, so writing must be on before the depth buffer is
    // cleared.
    RS_GL(glDepthMask(write ? GL_TRUE : GL_FALSE));
}

void GlState::forget() {
    // These values match no real setting, so the next call to each setter reaches GL.
    program_ = ~0u;
    blend_ = cull_ = depthTest_ = depthWrite_ = -1;
}

}  // namespace rs
