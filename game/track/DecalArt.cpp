/*
 * Paints the car decals out of filled circles and rounded rectangles, layer upon layer. Each
 * builder returns a new image, and registerDecalImages hands the builders themselves to the asset
 * registry. Within a builder the order of the calls matters, because later shapes cover earlier
 * ones.
 */
#include "game/track/DecalArt.h"

#include <cmath>
#include <memory>

#include "engine/render/Image.h"
#include "game/core/GameArt.h"

namespace {

// Width and height in pixels. The builders use coordinates written for 256, so another size would
// crop or misplace the art.
constexpr int kSize = 256;

// A tongue of flame: a round head with a pointed tail towards -x.
void flameTongue(rs::Image& img, rs::Vec2 head, float r, float length, rs::Vec4 color) {
    GameArt::fillCircle(img, head, r, color);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        // t runs from 0.1 to 1, and the circles shrink from 0.91 r to 0.1 r. For r 22 and length
        // 150, step 5 sits 75 behind the head, about 13 towards -y, with radius 12.1.
        const float t = static_cast<float>(i) / steps;
        const rs::Vec2 p = head + rs::Vec2(-length * t, -std::sin(t * 3.1f) * r * 0.6f);
        GameArt::fillCircle(img, p, r * (1.0f - t * 0.9f), color);
    }
}

std::shared_ptr<rs::Image> flames() {
    auto img = std::make_shared<rs::Image>(kSize, kSize);
    const rs::Vec4 red{0.92f, 0.16f, 0.08f, 1}, orange{1.0f, 0.52f, 0.06f, 1}, yellow{1.0f, 0.86f, 0.2f, 1};
    const float rows[] = {64, 104, 144, 184};
    for (int i = 0; i < 4; ++i) {
        // Every second tongue starts 24 further back, so the heads lie at x 200, 176, 200, 176.
        const float y = rows[i], x = 200.0f - (i % 2) * 24.0f;
        flameTongue(*img, {x, y}, 22, 150, red);
        flameTongue(*img, {x - 6, y}, 15, 120, orange);
        flameTongue(*img, {x - 10, y}, 8, 80, yellow);
    }
    return img;
}

void fillStar(rs::Image& img, rs::Vec2 c, float outer, float inner, rs::Vec4 color) {
    // A star is its inner disc plus five diamonds pointing out.
    GameArt::fillCircle(img, c, inner, color);
    for (int k = 0; k < 5; ++k) {
        // Starts at minus a quarter turn, so the first point faces -y, then moves on by a fifth of
        // a turn.
        const float a = -1.5708f + k * 1.2566f;
        const rs::Vec2 dir(std::cos(a), std::sin(a));
        for (int s = 0; s < 8; ++s) {
            const float t = s / 8.0f;
            // For outer 78 and inner 30, the centres go from 30 to 72 and the radii from 18 down
            // to about 3.6, so a point ends near 75.6, just inside outer.
            GameArt::fillCircle(img, c + dir * (inner + (outer - inner) * t), inner * 0.55f * (1 - t) + 1.5f, color);
        }
    }
}

std::shared_ptr<rs::Image> starRoundel() {
    auto img = std::make_shared<rs::Image>(kSize, kSize);
    const rs::Vec2 c{128, 128};
    GameArt::fillCircle(*img, c, 112, {0.1f, 0.12f, 0.2f, 1});
    GameArt::fillCircle(*img, c, 100, {1, 1, 1, 1});
    GameArt::fillCircle(*img, c, 88, {0.12f, 0.38f, 0.95f, 1});
    fillStar(*img, c, 78, 30, {1.0f, 0.84f, 0.12f, 1});
    return img;
}

std::shared_ptr<rs::Image> stripes() {
    auto img = std::make_shared<rs::Image>(kSize, kSize);
    const rs::Vec4 white{1, 1, 1, 1}, dark{0.08f, 0.08f, 0.1f, 1};
    for (float x : {70.0f, 150.0f}) {
        // The dark bar is 4 wider on each side, leaving an edge: for x 70 it spans 66 to 110 and
        // the white one 70 to 106.
        GameArt::fillRoundedRect(*img, {x - 4, 0}, {x + 40, 256}, 6, dark);
        GameArt::fillRoundedRect(*img, {x, 0}, {x + 36, 256}, 4, white);
    }
    // A checkered band across the stripes.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 8; ++col)
            if ((row + col) % 2 == 0)
                GameArt::fillRoundedRect(*img, {60.0f + col * 17, 112.0f + row * 17}, {77.0f + col * 17, 129.0f + row * 17}, 1,
                                         dark);
    return img;
}

}  // namespace

void registerDecalImages(rs::AssetRegistry& assets) {
    // Drawn when a car first wears them, not at start-up.
    assets.addLazy<rs::Image>("Decal_1", flames);
    assets.addLazy<rs::Image>("Decal_2", starRoundel);
    assets.addLazy<rs::Image>("Decal_3", stripes);
}
