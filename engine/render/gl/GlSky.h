#pragma once
#include "engine/core/Math.h"
#include "engine/render/gl/GlCall.h"
#include "engine/render/gl/GlState.h"

namespace rs {

// The sky: one triangle over the whole target at the far plane, shaded from the top colour to the
// bottom one. Drawn after the opaque things, it shades only the pixels they leave uncovered.
class GlSky {
public:
    GlSky();
    ~GlSky();
    GlSky(const GlSky&) = delete;
    GlSky& operator=(const GlSky&) = delete;

    bool ready() const { return program_ != 0; }
    // Into the bound target where its depth is still the cleared far value; writes no depth.
    void draw(const Vec4& top, const Vec4& bottom, GlState& state);

private:
    GLuint program_ = 0, vao_ = 0;
    GLint top_ = -1, bottom_ = -1;
};

}  // namespace rs
