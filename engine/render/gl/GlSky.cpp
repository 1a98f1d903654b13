/*
 * Draws a two-colour backdrop with one triangle, behind whatever already wrote depth. It goes
 * through GlState for everything but the depth function, which GlState does not track.
 */
#include "engine/render/gl/GlSky.h"

#include "engine/render/BuiltinShaders.h"
#include "engine/render/gl/GlPrograms.h"

namespace rs {

GlSky::GlSky() {
    const ShaderSource source = skyShaderSource();
    program_ = linkProgram(source.vertex, source.fragment, "sky");
    top_ = RS_GL(glGetUniformLocation(program_, "rs_SkyTop"));
    bottom_ = RS_GL(glGetUniformLocation(program_, "rs_SkyBottom"));
    RS_GL(glGenVertexArrays(1, &vao_));  // the triangle comes from gl_VertexID, but drawing needs a vertex array
}

GlSky::~GlSky() {
    RS_GL(glDeleteProgram(program_));
    RS_GL(glDeleteVertexArrays(1, &vao_));
}

void GlSky::draw(const Vec4& top, const Vec4& bottom, GlState& state) {
    state.setDepth(true, false);
    // GL_LESS would reject a triangle lying exactly at the cleared depth.
    RS_GL(glDepthFunc(GL_LEQUAL));  // the cleared far value itself passes
    state.setBlend(BlendMode::Opaque);
    state.setCull(CullMode::None);
    state.useProgram(program_);
    RS_GL(glUniform4fv(top_, 1, &top[0]));
    RS_GL(glUniform4fv(bottom_, 1, &bottom[0]));
    RS_GL(glBindVertexArray(vao_));
    RS_GL(glDrawArrays(GL_TRIANGLES, 0, 3));
    // Put back by hand, since no GlState setter would restore it for later draws.
    RS_GL(glDepthFunc(GL_LESS));
}

}  // namespace rs
