#include "game/garage/PaintMix.h"

#include <algorithm>

namespace {

float max3(rs::Vec3 v) { return std::max({v.x, v.y, v.z}); }

// Red, green, blue to red, yellow, blue and back (Sugita and Takahashi's pair): the white part is
// set aside, yellow is what red and green share, and the strongest channel keeps its strength.
rs::Vec3 toRyb(rs::Vec3 c) {
    const float white = std::min({c.x, c.y, c.z});
    float r = c.x - white, g = c.y - white, b = c.z - white;
    const float strongest = std::max({r, g, b});
    float y = std::min(r, g);
    r -= y;
    g -= y;
    if (b > 0 && g > 0) {
        b /= 2;
        g /= 2;
    }
    y += g;
    b += g;
    if (const float m = std::max({r, y, b}); m > 0) {
        const float n = strongest / m;
        r *= n;
        y *= n;
        b *= n;
    }
    return {r + white, y + white, b + white};
}

rs::Vec3 toRgb(rs::Vec3 c) {
    const float white = std::min({c.x, c.y, c.z});
    float r = c.x - white, y = c.y - white, b = c.z - white;
    const float strongest = std::max({r, y, b});
    float g = std::min(y, b);
    y -= g;
    b -= g;
    if (b > 0 && g > 0) {
        b *= 2;
        g *= 2;
    }
    r += y;
    g += y;
    if (const float m = std::max({r, g, b}); m > 0) {
        const float n = strongest / m;
        r *= n;
        g *= n;
        b *= n;
    }
    return {r + white, g + white, b + white};
}

}  // namespace

rs::Vec4 MixPaint(rs::Vec4 a, rs::Vec4 b) {
    const rs::Vec3 ra = toRyb(rs::Vec3(a)), rb = toRyb(rs::Vec3(b));
    rs::Vec3 mix = (ra + rb) * 0.5f;
    // Averaging opposite colours halves every channel; the mix gets back the strength they had.
    if (const float m = max3(mix); m > 0) mix *= ((max3(ra) + max3(rb)) * 0.5f) / m;
    return {glm::clamp(toRgb(mix), rs::Vec3(0), rs::Vec3(1)), 1.0f};
}
