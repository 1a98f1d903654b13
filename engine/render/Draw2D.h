#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace rs {

// Screen-space drawing handed from the interface layer to the renderer, drawn after the 3D scene
// in list order with alpha blending. Coordinates are pixels of the render target, origin top-left.
struct Quad2D {
    Vec2 corners[4];  // top-left, top-right, bottom-right, bottom-left
    Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Vec4 color{1, 1, 1, 1};        // multiplies the image (straight alpha)
    const Image* image = nullptr;  // null draws plain colour
    bool clip = false;             // scissor to clipRect (x, y, width, height in pixels)
    Vec4 clipRect{0, 0, 0, 0};
};

struct DrawList2D {
    std::vector<Quad2D> quads;
    void clear() { quads.clear(); }
};

}  // namespace rs
