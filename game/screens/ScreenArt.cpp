/*
 * Supplies the polygon fill that other picture code also calls, and draws the menu and HUD icons
 * with it. Icons are built in layers on a blank image, and holes are made either by clearing alpha
 * or by painting over with the face colour, so the order of the steps matters. Registration ties
 * names to drawing functions and draws nothing itself.
 */
#include "game/screens/ScreenArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "game/core/GameArt.h"

// Straight-alpha "over" with 4×4 samples per pixel: enough for icons drawn once at start.
void fillPolygon(rs::Image& img, const std::vector<rs::Vec2>& pts, rs::Vec4 color) {
    // Needs at least one point. The bounding box limits the work, and clipping it to the image
    // below keeps at() within range for shapes that stick out.
    rs::Vec2 lo = pts[0], hi = pts[0];
    for (rs::Vec2 p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
    // Even-odd test: each edge crossed to one side of p flips the result, so concave outlines
    // work. The last point joins back to the first. Comparing both ends with > skips horizontal
    // edges, which avoids a division by zero, and counts a shared corner once.
    auto inside = [&](rs::Vec2 p) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
            if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                in = !in;
        return in;
    };
    for (int y = std::max(0, int(lo.y) - 1); y < std::min(img.height, int(hi.y) + 2); ++y)
        for (int x = std::max(0, int(lo.x) - 1); x < std::min(img.width, int(hi.x) + 2); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) hits += inside({x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4});
            if (!hits) continue;
            uint8_t* p = img.at(x, y);
            // Colour is stored unmultiplied, so the blend is divided by the resulting alpha. White
            // with 8 of 16 samples hit on a transparent pixel gives a = 0.5 and outA = 0.5: the
            // colour stays 255 and the alpha becomes 128, with no dark edge.
            const float a = color.a * hits / 16.0f, dstA = p[3] / 255.0f, outA = a + dstA * (1 - a);
            for (int c = 0; c < 3; ++c) {
                const float out = outA > 0 ? (color[c] * a + p[c] / 255.0f * dstA * (1 - a)) / outA : 0;
                p[c] = static_cast<uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255));
            }
            p[3] = static_cast<uint8_t>(std::lround(outA * 255));
        }
    img.touch();
}

namespace {

using rs::Vec2;
using rs::Vec4;

const Vec4 kInk{0.12f, 0.14f, 0.22f, 1};
const Vec4 kWhite{1, 1, 1, 1};
const Vec4 kClear{0, 0, 0, 0};


// Clears the alpha inside a circle: holes through what was drawn.
void punchCircle(rs::Image& img, Vec2 c, float r) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // d is the signed distance to the rim, negative inside. Alpha drops to zero from half
            // a pixel inside, is halved on the rim and is left alone from half a pixel outside.
            const float d = glm::length(Vec2(x + 0.5f, y + 0.5f) - c) - r;
            if (d < 0.5f) img.at(x, y)[3] = static_cast<uint8_t>(img.at(x, y)[3] * std::clamp(d + 0.5f, 0.0f, 1.0f));
        }
    img.touch();
}

std::shared_ptr<rs::Image> blank(int w, int h) { return std::make_shared<rs::Image>(w, h); }

// A pointing hand, finger up, with a dark rim so it reads over any background.
std::shared_ptr<rs::Image> hand() {
    auto img = blank(128, 160);
    // The whole hand is drawn in ink, grown by 5, before any white. Rimming the parts one by one
    // would leave dark lines where finger, thumb and palm meet.
    for (auto [grow, col] : {std::pair{5.0f, kInk}, std::pair{0.0f, kWhite}}) {
        GameArt::fillRoundedRect(*img, {46 - grow, 8 - grow}, {72 + grow, 96}, 13 + grow, col);          // finger
        GameArt::fillRoundedRect(*img, {26 - grow, 66 - grow}, {104 + grow, 152 + grow}, 24 + grow, col);  // palm
        GameArt::fillRoundedRect(*img, {8 - grow, 78 - grow}, {40 + grow, 118 + grow}, 14 + grow, col);    // thumb
    }
    for (float x : {74.0f, 90.0f}) GameArt::fillRoundedRect(*img, {x, 72}, {x + 3, 100}, 1.5f, {0.8f, 0.82f, 0.88f, 1});
    return img;
}

std::shared_ptr<rs::Image> gear() {
    auto img = blank(128, 128);
    const Vec2 c{64, 64};
    for (int i = 0; i < 8; ++i) {
        const float a = i * 3.14159265f / 4, ca = std::cos(a), sa = std::sin(a);
        // Turns tooth coordinates into image ones: u runs outwards from the centre and v across
        // the tooth. For the first tooth the angle is 0, so at(60, 10) is (124, 74).
        auto at = [&](float u, float v) { return c + Vec2(ca * u - sa * v, sa * u + ca * v); };
        fillPolygon(*img, {at(30, -13), at(60, -10), at(60, 10), at(30, 13)}, kWhite);
    }
    // The hub hides the tooth roots, which start at radius 30, and leaves 16 pixels of each tooth
    // showing. The hole has to come after it, or this fill would close it again.
    GameArt::fillCircle(*img, c, 44, kWhite);
    punchCircle(*img, c, 18);
    return img;
}

std::shared_ptr<rs::Image> lock() {
    auto img = blank(112, 128);
    GameArt::fillRoundedRect(*img, {24, 10}, {88, 74}, 32, kWhite);
    // Clears a half disc of radius 18 around (56, 42) and the straight part below it, leaving a
    // shackle 14 pixels thick. This must precede the lock's body, which starts at y 56 and would
    // otherwise be cut down to y 74.
    for (int y = 0; y < img->height; ++y)  // the shackle's opening
        for (int x = 0; x < img->width; ++x)
            if (x >= 38 && x < 74 && y >= 24 && y < 74) {
                const float dx = std::max(std::abs(x + 0.5f - 56.0f) - 0.0f, 0.0f);
                if (y > 42 || dx * dx + (y + 0.5f - 42) * (y + 0.5f - 42) < 18 * 18) img->at(x, y)[3] = 0;
            }
    GameArt::fillRoundedRect(*img, {10, 56}, {102, 124}, 16, kWhite);
    GameArt::fillCircle(*img, {56, 84}, 10, kInk);
    GameArt::fillRoundedRect(*img, {52, 86}, {60, 108}, 4, kInk);
    return img;
}

std::shared_ptr<rs::Image> clockFace() {
    auto img = blank(112, 112);
    GameArt::fillCircle(*img, {56, 56}, 54, kInk);
    GameArt::fillCircle(*img, {56, 56}, 46, kWhite);
    GameArt::fillRoundedRect(*img, {52, 22}, {60, 60}, 4, kInk);
    GameArt::fillRoundedRect(*img, {52, 52}, {84, 60}, 4, kInk);
    // The red cap goes on last to cover the joint where the two hands overlap.
    GameArt::fillCircle(*img, {56, 56}, 7, {0.93f, 0.26f, 0.24f, 1});
    return img;
}

std::shared_ptr<rs::Image> house() {
    auto img = blank(128, 128);
    fillPolygon(*img, {{64, 6}, {124, 60}, {4, 60}}, kWhite);
    GameArt::fillRoundedRect(*img, {18, 52}, {110, 122}, 8, kWhite);
    GameArt::fillRoundedRect(*img, {52, 78}, {76, 122}, 6, kInk);
    // The roof edge is at about y 40 at the chimney's right side, so a bottom at 44 leaves no gap.
    GameArt::fillRoundedRect(*img, {86, 14}, {102, 44}, 3, kWhite);  // chimney
    return img;
}

std::shared_ptr<rs::Image> shirt() {
    auto img = blank(128, 128);
    fillPolygon(*img, {{40, 10}, {88, 10}, {124, 38}, {104, 62}, {94, 54}, {94, 120}, {34, 120}, {34, 54}, {24, 62}, {4, 38}},
                kWhite);
    // Cuts the neckline: the circle reaches down to y 22, 12 below the top edge of the shirt.
    punchCircle(*img, {64, 8}, 14);
    return img;
}

std::shared_ptr<rs::Image> play() {
    auto img = blank(96, 96);
    // The tip is nearer its canvas edge than the base is, which puts the triangle's centre of mass
    // at x 46.7, close to the middle at 48.
    fillPolygon(*img, {{30, 18}, {80, 48}, {30, 78}}, kWhite);
    return img;
}

std::shared_ptr<rs::Image> star() {
    auto img = blank(128, 128);
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        // Even corners lie at radius 60 and odd ones at 26, starting straight up.
        const float a = -3.14159265f / 2 + i * 3.14159265f / 5, r = i % 2 ? 26.0f : 60.0f;
        pts.push_back(Vec2(64, 68) + Vec2(std::cos(a), std::sin(a)) * r);
    }
    fillPolygon(*img, pts, kWhite);
    return img;
}

// A soft round light, bright in the middle, for rays behind prizes.
std::shared_ptr<rs::Image> glow() {
    auto img = blank(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float d = glm::length(Vec2(x + 0.5f, y + 0.5f) - Vec2(64)) / 64;
            uint8_t* p = img->at(x, y);
            p[0] = p[1] = p[2] = 255;
            // Alpha is the square of 1 - d, so halfway out it is 0.25 * 255, rounded to 64.
            // Clamping before squaring matters in the corners, where d exceeds 1 and the square of
            // a negative number would light them up again.
            p[3] = static_cast<uint8_t>(std::lround(std::clamp(1 - d, 0.0f, 1.0f) * std::clamp(1 - d, 0.0f, 1.0f) * 255));
        }
    img->touch();
    return img;
}

// The level markers of the menu's block bar: done, current, locked, and the big last one.
std::shared_ptr<rs::Image> marker(Vec4 rim, Vec4 face, int kind) {
    auto img = blank(128, 128);
    // The face is 12 smaller in radius than the rim. Both must be painted before the symbol, which
    // lies on top.
    GameArt::fillCircle(*img, {64, 64}, 62, rim);
    GameArt::fillCircle(*img, {64, 64}, 50, face);
    if (kind == 0) fillPolygon(*img, {{34, 64}, {44, 54}, {58, 68}, {86, 40}, {96, 50}, {58, 88}}, kWhite);  // tick
    if (kind == 1) GameArt::fillCircle(*img, {64, 64}, 22, kWhite);
    if (kind == 2) {
        GameArt::fillRoundedRect(*img, {44, 30}, {84, 70}, 20, kWhite);
        // The shackle's opening is painted in the face colour rather than cut out, so the disc
        // stays solid behind it.
        GameArt::fillRoundedRect(*img, {52, 38}, {76, 66}, 12, face);
        GameArt::fillRoundedRect(*img, {38, 56}, {90, 98}, 10, kWhite);
    }
    if (kind == 3) {
        std::vector<Vec2> pts;
        for (int i = 0; i < 10; ++i) {
            const float a = -3.14159265f / 2 + i * 3.14159265f / 5, r = i % 2 ? 16.0f : 36.0f;
            pts.push_back(Vec2(64, 66) + Vec2(std::cos(a), std::sin(a)) * r);
        }
        fillPolygon(*img, pts, kWhite);
    }
    return img;
}

}  // namespace

void registerScreenImages(rs::AssetRegistry& assets) {
    // Drawn on the CPU when a screen first shows them, not all at start.
    auto lazy = [&](const char* name, std::function<std::shared_ptr<rs::Image>()> draw) {
        // The function is stored, not called, so whatever it captures must outlive this call.
        assets.addLazy<rs::Image>(name, std::move(draw));
    };
    lazy("Hand", hand);
    lazy("Gear", gear);
    lazy("Lock", lock);
    lazy("Clock", clockFace);
    lazy("House", house);
    lazy("Shirt", shirt);
    lazy("Play", play);
    lazy("Star", star);
    lazy("Glow", glow);
    const Vec4 green{0.25f, 0.78f, 0.36f, 1}, darkGreen{0.12f, 0.52f, 0.22f, 1}, gold{1.0f, 0.78f, 0.2f, 1},
        orange{0.93f, 0.52f, 0.1f, 1}, grey{0.62f, 0.66f, 0.74f, 1}, darkGrey{0.38f, 0.42f, 0.52f, 1};
    // The colours are locals of this function, hence the capture by copy. The last argument
    // selects the symbol: 0 tick, 1 dot, 2 padlock, 3 star. The two big markers share the star and
    // differ only in colours.
    lazy("MarkerDone", [=] { return marker(darkGreen, green, 0); });
    lazy("MarkerCurrent", [=] { return marker(orange, gold, 1); });
    lazy("MarkerLocked", [=] { return marker(darkGrey, grey, 2); });
    lazy("MarkerBigLocked", [=] { return marker(darkGrey, grey, 3); });
    lazy("MarkerBigCurrent", [=] { return marker(orange, gold, 3); });
}
