/*
 * Paints the pictures of the ending and settings screens from plain shapes in pixel coordinates,
 * with y growing downward. Each painter fills shapes into a blank image of fixed size, and later
 * fills cover earlier ones, so the order of the calls is part of the drawing. The sound, music and
 * vibration switches use one painter per pair, steered by a flag. The registration at the end ties
 * the painters to their asset names.
 */
#include "game/screens/EndingArt.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "game/core/GameArt.h"
#include "game/screens/ScreenArt.h"

namespace {

using rs::Vec2;
using rs::Vec4;

const Vec4 kEndingWhite{1, 1, 1, 1};
const Vec4 kWood{0.62f, 0.36f, 0.18f, 1};
const Vec4 kWoodDark{0.45f, 0.24f, 0.11f, 1};
const Vec4 kGold{0.98f, 0.78f, 0.22f, 1};
const Vec4 kEndingInk{0.12f, 0.14f, 0.22f, 1};

std::shared_ptr<rs::Image> blankEndingImage(int w, int h) { return std::make_shared<rs::Image>(w, h); }

// Each dark plate is 6 pixels larger on every side than the wood laid over it, which leaves an
// outline. The lid goes on after the body: its plate ends at y 74 and its wood at 68, so a dark
// seam stays between the two. Bands and lock come last to lie over both.
std::shared_ptr<rs::Image> chest() {
    auto img = blankEndingImage(200, 170);
    GameArt::fillRoundedRect(*img, {8, 62}, {192, 164}, 16, kEndingInk);
    GameArt::fillRoundedRect(*img, {14, 68}, {186, 158}, 12, kWood);
    GameArt::fillRoundedRect(*img, {8, 10}, {192, 74}, 28, kEndingInk);
    GameArt::fillRoundedRect(*img, {14, 16}, {186, 68}, 24, kWoodDark);
    for (float x : {40.0f, 146.0f}) GameArt::fillRoundedRect(*img, {x, 14}, {x + 16, 160}, 4, kGold);
    GameArt::fillRoundedRect(*img, {80, 56}, {120, 104}, 8, kGold);
    GameArt::fillCircle(*img, {100, 74}, 7, kEndingInk);
    GameArt::fillRoundedRect(*img, {97, 76}, {103, 94}, 2, kEndingInk);
    return img;
}

// A standing figure; `kind` picks the headwear and build of each character.
std::shared_ptr<rs::Image> silhouette(int kind) {
    auto img = blankEndingImage(220, 300);
    // Widens the trunk and arms only; head and legs keep their size. At 1.35 the outer arm edge
    // lies 78 * 1.35 = 105.3 from the centre, so the figure spans about 4.7 to 215.3 of the 220
    // pixels. A factor above 1.41 would run off the image.
    const float wide = kind == 4 ? 1.35f : 1.0f;
    const float cx = 110;
    GameArt::fillCircle(*img, {cx, 78}, 34, kEndingWhite);
    GameArt::fillRoundedRect(*img, {cx - 56 * wide, 118}, {cx + 56 * wide, 230}, 30 * wide, kEndingWhite);
    GameArt::fillRoundedRect(*img, {cx - 46, 220}, {cx - 10, 296}, 14, kEndingWhite);
    GameArt::fillRoundedRect(*img, {cx + 10, 220}, {cx + 46, 296}, 14, kEndingWhite);
    // The arms begin 50 from the centre and the trunk ends at 56, so they overlap and no gap
    // shows.
    GameArt::fillRoundedRect(*img, {cx - 78 * wide, 126}, {cx - 50 * wide, 214}, 14, kEndingWhite);
    GameArt::fillRoundedRect(*img, {cx + 50 * wide, 126}, {cx + 78 * wide, 214}, 14, kEndingWhite);
    switch (kind) {
        case 0:  // a top hat
            GameArt::fillRoundedRect(*img, {cx - 44, 44}, {cx + 44, 54}, 4, kEndingWhite);
            GameArt::fillRoundedRect(*img, {cx - 28, 4}, {cx + 28, 50}, 6, kEndingWhite);
            break;
        case 1:  // a cap with its peak to the side
            GameArt::fillRoundedRect(*img, {cx - 34, 36}, {cx + 34, 64}, 14, kEndingWhite);
            GameArt::fillRoundedRect(*img, {cx + 20, 52}, {cx + 66, 62}, 5, kEndingWhite);
            break;
        case 2:  // a racing helmet
            GameArt::fillCircle(*img, {cx, 72}, 44, kEndingWhite);
            break;
        case 3:  // a crown
            fillPolygon(*img, {{cx - 36, 50}, {cx - 36, 12}, {cx - 18, 32}, {cx, 6}, {cx + 18, 32}, {cx + 36, 12}, {cx + 36, 50}},
                        kEndingWhite);
            break;
        // Takes kind 4, the broad figure, and any number outside 0 to 3.
        default:  // a bowler
            GameArt::fillRoundedRect(*img, {cx - 42, 44}, {cx + 42, 54}, 4, kEndingWhite);
            GameArt::fillCircle(*img, {cx, 44}, 28, kEndingWhite);
            break;
    }
    return img;
}

// Ten corners 36 degrees apart, starting straight up and switching between the outer and inner
// radius. With centre (64, 68) and radii 60 and 26, corner 0 is (64, 8) and corner 5, opposite it,
// is the inner point (64, 94).
std::vector<Vec2> starPoints(Vec2 c, float outer, float inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5707963f + static_cast<float>(i) * 0.62831853f;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return pts;
}

std::shared_ptr<rs::Image> starOn() {
    auto img = blankEndingImage(128, 128);
    // The smaller star painted on top leaves a darker rim, 12 pixels at the tips and 6 at the
    // notches.
    fillPolygon(*img, starPoints({64, 68}, 60, 26), {0.93f, 0.58f, 0.05f, 1});
    fillPolygon(*img, starPoints({64, 68}, 48, 20), kGold);
    return img;
}

std::shared_ptr<rs::Image> starOff() {
    auto img = blankEndingImage(128, 128);
    fillPolygon(*img, starPoints({64, 68}, 60, 26), {0.55f, 0.58f, 0.65f, 1});
    fillPolygon(*img, starPoints({64, 68}, 46, 19), {0.82f, 0.84f, 0.88f, 1});
    return img;
}

// The bar of the off state, about 14 pixels thick and placed for a 128 by 128 icon. Callers paint
// it last so that it crosses the finished picture.
void slash(rs::Image& img) {
    fillPolygon(img, {{14, 22}, {24, 12}, {114, 102}, {104, 112}}, {0.93f, 0.26f, 0.24f, 1});
}

std::shared_ptr<rs::Image> speaker(bool on) {
    auto img = blankEndingImage(128, 128);
    GameArt::fillRoundedRect(*img, {14, 44}, {44, 84}, 6, kEndingWhite);
    fillPolygon(*img, {{36, 46}, {72, 16}, {72, 112}, {36, 82}}, kEndingWhite);
    if (on) {
        // Two sound waves, each a ring segment 8 pixels thick: 19 to 27 and 35 to 43 from (80,
        // 64). The larger one reaches x 123, inside the 128-pixel image.
        for (float r : {22.0f, 38.0f}) {
            std::vector<Vec2> arc;
            for (int i = 0; i <= 12; ++i) {
                const float a = -0.9f + 1.8f * static_cast<float>(i) / 12.0f;
                arc.push_back(Vec2(80, 64) + Vec2(std::cos(a), std::sin(a)) * (r + 5));
            }
            // The inner edge runs backwards so that the outline closes without crossing itself;
            // fillPolygon expects a simple outline.
            for (int i = 12; i >= 0; --i) {
                const float a = -0.9f + 1.8f * static_cast<float>(i) / 12.0f;
                arc.push_back(Vec2(80, 64) + Vec2(std::cos(a), std::sin(a)) * (r - 3));
            }
            fillPolygon(*img, arc, kEndingWhite);
        }
    } else {
        slash(*img);
    }
    return img;
}

std::shared_ptr<rs::Image> note(bool on) {
    auto img = blankEndingImage(128, 128);
    GameArt::fillCircle(*img, {38, 96}, 18, kEndingWhite);
    GameArt::fillCircle(*img, {92, 84}, 18, kEndingWhite);
    GameArt::fillRoundedRect(*img, {48, 20}, {58, 96}, 3, kEndingWhite);
    GameArt::fillRoundedRect(*img, {102, 10}, {112, 84}, 3, kEndingWhite);
    fillPolygon(*img, {{48, 20}, {112, 8}, {112, 28}, {48, 40}}, kEndingWhite);
    if (!on) slash(*img);
    return img;
}

std::shared_ptr<rs::Image> phone(bool on) {
    auto img = blankEndingImage(128, 128);
    GameArt::fillRoundedRect(*img, {40, 10}, {88, 118}, 10, kEndingWhite);
    GameArt::fillRoundedRect(*img, {48, 22}, {80, 100}, 4, {0.3f, 0.36f, 0.5f, 1});
    if (on) {
        for (float x : {20.0f, 100.0f}) {
            GameArt::fillRoundedRect(*img, {x, 40}, {x + 8, 88}, 4, kEndingWhite);
        }
    } else {
        slash(*img);
    }
    return img;
}

}  // namespace

void registerEndingImages(rs::AssetRegistry& assets) {
    // Drawn when a screen first shows them, not at start-up.
    assets.addLazy<rs::Image>("Chest", chest);
    // The index is captured by value because the painter may run after the loop has ended.
    for (int i = 0; i < 5; ++i) assets.addLazy<rs::Image>("Silhouette" + std::to_string(i), [i] { return silhouette(i); });
    assets.addLazy<rs::Image>("StarOn", starOn);
    assets.addLazy<rs::Image>("StarOff", starOff);
    assets.addLazy<rs::Image>("SoundOn", [] { return speaker(true); });
    assets.addLazy<rs::Image>("SoundOff", [] { return speaker(false); });
    assets.addLazy<rs::Image>("MusicOn", [] { return note(true); });
    assets.addLazy<rs::Image>("MusicOff", [] { return note(false); });
    assets.addLazy<rs::Image>("VibrateOn", [] { return phone(true); });
    assets.addLazy<rs::Image>("VibrateOff", [] { return phone(false); });
}
