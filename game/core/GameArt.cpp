/*
 * Draws the interface pictures pixel by pixel and registers them as named assets. Each shape
 * function hands a box and a signed distance function to fill, which turns distance into edge
 * coverage and lets blend mix the colour into the pixel. Shapes are painted in call order, later
 * ones over earlier ones, so the sequence of calls inside an icon decides what stays visible.
 */
#include "game/core/GameArt.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Shapes.h"

namespace GameArt {
namespace {

// Blends `color` with coverage `a` over the pixel.
void blend(rs::Image& img, int x, int y, rs::Vec4 color, float a) {
    if (a <= 0 || x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = img.at(x, y);
    const float srcA = color.a * std::min(a, 1.0f);
    const float dstA = p[3] / 255.0f;
    // Colours are stored unmultiplied, so the mix is divided by the resulting alpha. Opaque red at
    // coverage 0.5 over an empty pixel gives alpha 0.5 and still full red, not a darkened one.
    const float outA = srcA + dstA * (1 - srcA);
    for (int c = 0; c < 3; ++c) {
        const float dst = p[c] / 255.0f;
        const float out = outA > 0 ? (color[c] * srcA + dst * dstA * (1 - srcA)) / outA : 0;
        p[c] = static_cast<uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255));
    }
    p[3] = static_cast<uint8_t>(std::lround(outA * 255));
}

// Fills by a signed distance function: negative inside, one pixel of soft edge.
template <class Sdf>
void fill(rs::Image& img, rs::Vec2 min, rs::Vec2 max, rs::Vec4 color, Sdf sdf) {
    // The box grows by a pixel for the soft edge, then is cut to the image; a shape wholly outside
    // leaves an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1);
    const int x1 = std::min(img.width - 1, static_cast<int>(std::ceil(max.x)) + 1);
    const int y1 = std::min(img.height - 1, static_cast<int>(std::ceil(max.y)) + 1);
    // Distance is taken at the pixel's centre: -0.5 or less is full coverage, 0 is half, 0.5 or
    // more is none.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) blend(img, x, y, color, std::clamp(0.5f - sdf(rs::Vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f));
    img.touch();
}

std::shared_ptr<rs::Image> canvas(int w, int h) { return std::make_shared<rs::Image>(w, h); }

}  // namespace

void fillRoundedRect(rs::Image& img, rs::Vec2 min, rs::Vec2 max, float radius, rs::Vec4 color) {
    const rs::Vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
    fill(img, min, max, color, [&](rs::Vec2 p) {
        // Measures from the rectangle shrunk by the radius. For the car's cabin, the right edge's
        // middle (116, 34) gives q = (16, -4) and distance 0, while the corner (116, 14) gives
        // about 6.6, so it stays unpainted.
        const rs::Vec2 q = glm::abs(p - c) - half + rs::Vec2(radius);
        return glm::length(glm::max(q, rs::Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    });
}

void fillCircle(rs::Image& img, rs::Vec2 center, float radius, rs::Vec4 color) {
    fill(img, center - rs::Vec2(radius), center + rs::Vec2(radius), color,
         [&](rs::Vec2 p) { return glm::length(p - center) - radius; });
}

void fillDiamond(rs::Image& img, rs::Vec2 center, float halfSize, rs::Vec4 color) {
    fill(img, center - rs::Vec2(halfSize), center + rs::Vec2(halfSize), color, [&](rs::Vec2 p) {
        const rs::Vec2 d = glm::abs(p - center);
        // The factor is 1/√2: it turns the sum of the offsets into perpendicular distance to the
        // slanted edge, keeping that edge one pixel soft.
        return (d.x + d.y - halfSize) * 0.7071f;
    });
}

void registerImages(rs::AssetRegistry& assets) {
    auto white = canvas(4, 4);
    std::fill(white->pixels.begin(), white->pixels.end(), uint8_t{255});
    assets.add<rs::Image>("White", white);
    assets.add<rs::Image>("Panel", std::make_shared<rs::Image>(rs::makeRoundedRect(128, 128, 40)));
    assets.add<rs::Image>("Circle", std::make_shared<rs::Image>(rs::makeCircle(128)));

    const rs::Vec4 dark{0.12f, 0.13f, 0.18f, 1}, red{0.93f, 0.26f, 0.24f, 1}, glass{0.65f, 0.86f, 1.0f, 1};
    auto car = canvas(160, 96);
    fillRoundedRect(*car, {36, 14}, {116, 54}, 16, red);    // cabin
    fillRoundedRect(*car, {44, 22}, {72, 46}, 6, glass);    // windows
    fillRoundedRect(*car, {80, 22}, {108, 46}, 6, glass);
    fillRoundedRect(*car, {6, 40}, {154, 72}, 14, red);     // body
    fillRoundedRect(*car, {140, 48}, {152, 56}, 3, {1, 0.9f, 0.4f, 1});  // head light
    // Drawn after the body so the wheels cover its lower edge.
    for (float x : {40.0f, 120.0f}) {
        fillCircle(*car, {x, 74}, 20, dark);
        fillCircle(*car, {x, 74}, 8, {0.75f, 0.76f, 0.8f, 1});
    }
    assets.add<rs::Image>("CarIcon", car);

    auto coin = canvas(96, 96);
    fillCircle(*coin, {48, 48}, 46, {0.85f, 0.55f, 0.08f, 1});
    fillCircle(*coin, {48, 48}, 38, {1.0f, 0.80f, 0.16f, 1});
    fillRoundedRect(*coin, {42, 24}, {54, 72}, 5, {0.85f, 0.55f, 0.08f, 1});
    assets.add<rs::Image>("Coin", coin);

    auto key = canvas(96, 96);
    const rs::Vec4 gold{1.0f, 0.78f, 0.2f, 1};
    fillCircle(*key, {28, 48}, 22, gold);
    fillCircle(*key, {28, 48}, 10, {0, 0, 0, 0});
    // Blending never lowers a pixel's alpha, so the hole is made by writing zero directly.
    for (int y = 0; y < key->height; ++y)  // punch the hole through
        for (int x = 0; x < key->width; ++x)
            if (glm::length(rs::Vec2(x + 0.5f, y + 0.5f) - rs::Vec2(28, 48)) < 10) key->at(x, y)[3] = 0;
    // The shaft starts at x = 44, inside the ring's outer edge at 50 but clear of the hole's at
    // 38.
    fillRoundedRect(*key, {44, 42}, {90, 54}, 4, gold);
    fillRoundedRect(*key, {70, 54}, {80, 68}, 3, gold);
    fillRoundedRect(*key, {82, 54}, {90, 64}, 3, gold);
    assets.add<rs::Image>("Key", key);

    auto diamond = canvas(64, 64);
    fillDiamond(*diamond, {32, 32}, 31, {1, 1, 1, 1});
    assets.add<rs::Image>("Diamond", diamond);
}

}  // namespace GameArt
