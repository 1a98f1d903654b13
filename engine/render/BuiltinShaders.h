#pragma once

namespace rs {

// GLSL ES 3.00 sources of the backend's own programs, beside the material shaders that
// Shader::find serves.
struct ShaderSource {
    const char* vertex;
    const char* fragment;
};

// Screen-space quads: rs_PixelToClip maps overlay pixels to clip space, rs_Texture is the picture.
ShaderSource overlayShaderSource();
// A full-target gradient from rs_SkyTop at the top row to rs_SkyBottom at the bottom.
ShaderSource skyShaderSource();

}  // namespace rs
