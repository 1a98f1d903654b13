#pragma once
#include "engine/render/Draw2D.h"
#include "engine/render/gl/GlCall.h"
#include "engine/render/gl/GlState.h"
#include "engine/render/gl/GlTargets.h"
#include "engine/render/gl/GlTextures.h"

namespace rs {

// Screen-space quads over the frame: its own program and one growing stream of vertices.
class GlOverlay {
public:
    GlOverlay();
    ~GlOverlay();
    GlOverlay(const GlOverlay&) = delete;
    GlOverlay& operator=(const GlOverlay&) = delete;

    bool ready() const { return textured_.program != 0 && plain_.program != 0; }
    // `scale` turns the list's pixels into pixels of `frame`.
    void draw(const DrawList2D& list, float scale, const GlTarget& frame, GlState& state, GlTextures& textures);

private:
    // Quads without a picture (panels, bars, the banner) skip the texture fetch.
    struct Program {
        GLuint program = 0;
        GLint pixelToClip = -1, texture = -1;
    };
    Program textured_, plain_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t capacity_ = 0;  // quads the buffers hold
};

}  // namespace rs
