#pragma once
#include "engine/render/Shader.h"
#include "engine/render/gl/GlCall.h"

namespace rs {

// The fixed-function state and program as last set, so repeated settings cost no GL call.
// Holds no GL objects.
class GlState {
public:
    void useProgram(GLuint program);
    void setBlend(BlendMode mode);
    void setCull(CullMode mode);
    void setDepth(bool test, bool write);
    void setDepthWrite(bool write);
    // Forgets what was set, so the next settings are made for real (a new frame).
    void forget();

private:
    GLuint program_ = ~0u;
    int blend_ = -1, cull_ = -1, depthTest_ = -1, depthWrite_ = -1;
};

}  // namespace rs
