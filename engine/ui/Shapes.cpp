/*
 * Rasterises white shapes whose coverage sits in the alpha channel; a circle is a square with a
 * radius of half its side.
 */
#include "engine/ui/Shapes.h"

#include <algorithm>
#include <cmath>

namespace rs {

Image makeRoundedRect(int width, int height, float radius) {
    Image image(std::max(width, 0), std::max(height, 0));
    const float r = std::clamp(radius, 0.0f, std::min(width, height) * 0.5f);
    const Vec2 half(width * 0.5f, height * 0.5f);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Signed distance from the pixel centre to the rounded outline; one pixel of ramp.
            const Vec2 p = glm::abs(Vec2(x + 0.5f, y + 0.5f) - half) - (half - Vec2(r));
            const float outside = glm::length(glm::max(p, Vec2(0))) + std::min(std::max(p.x, p.y), 0.0f) - r;
            // Coverage is one half on the outline: a pixel centre 0.25 outside it gets 0.25, and
            // one half a pixel inside gets 1.
            const float cover = std::clamp(0.5f - outside, 0.0f, 1.0f);
            uint8_t* px = image.at(x, y);
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::lround(cover * 255.0f));
        }
    image.touch();
    return image;
}

Image makeCircle(int diameter) { return makeRoundedRect(diameter, diameter, diameter * 0.5f); }

Sprite roundedSprite(const Image& roundedRect, float radius) {
    // Rounded up so the fixed border covers the whole curve: a radius of 7.5 gives 8.
    const float b = std::ceil(radius);
    return Sprite{&roundedRect, {0, 0, 0, 0}, {b, b, b, b}};
}

}  // namespace rs
