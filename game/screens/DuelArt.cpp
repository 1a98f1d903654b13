/*
 * Paints two round 128 by 128 marks on the CPU and puts them in the asset registry. Both are drawn
 * during registration, not on first use: mark() lays down two discs, then strokes() whitens the
 * pixels near a list of segments.
 */
#include "game/screens/DuelArt.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Image.h"
#include "game/core/GameArt.h"

namespace {

// Clamping t to 0..1 measures from the nearer end point once p lies beyond the segment, which is
// what rounds the caps. The ends must differ, since the squared length is the divisor.
float segmentDistance(rs::Vec2 p, rs::Vec2 a, rs::Vec2 b) {
    const rs::Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Thick round-capped strokes in white over what is there, with a soft one-pixel edge.
void strokes(rs::Image& img, const std::vector<std::pair<rs::Vec2, rs::Vec2>>& lines, float halfWidth) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const rs::Vec2 p(x + 0.5f, y + 0.5f);
            float d = 1e9f;
            for (const auto& [a, b] : lines) d = std::min(d, segmentDistance(p, a, b));
            // With halfWidth 9 a pixel is fully white up to 8.5 from the line, half white at 9 and
            // untouched from 9.5.
            const float cover = std::clamp(halfWidth + 0.5f - d, 0.0f, 1.0f);
            if (cover <= 0) continue;
            uint8_t* px = img.at(x, y);
            for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(std::lround(px[c] + (255 - px[c]) * cover));
            // Taking the larger alpha keeps the disc opaque under a stroke's soft edge.
            px[3] = std::max<uint8_t>(px[3], static_cast<uint8_t>(std::lround(cover * 255)));
        }
    img.touch();
}

std::shared_ptr<rs::Image> mark(rs::Vec4 disc, const std::vector<std::pair<rs::Vec2, rs::Vec2>>& lines) {
    auto img = std::make_shared<rs::Image>(128, 128);
    GameArt::fillCircle(*img, {64, 64}, 62, {0.12f, 0.16f, 0.27f, 1});
    GameArt::fillCircle(*img, {64, 64}, 56, disc);
    strokes(*img, lines, 9.0f);
    return img;
}

}  // namespace

void registerDuelImages(rs::AssetRegistry& assets) {
    assets.add<rs::Image>("Tick", mark({0.26f, 0.78f, 0.36f, 1}, {{{34, 66}, {56, 88}}, {{56, 88}, {96, 42}}}));
    assets.add<rs::Image>("Cross", mark({0.92f, 0.27f, 0.24f, 1}, {{{42, 42}, {86, 86}}, {{86, 42}, {42, 86}}}));
}
