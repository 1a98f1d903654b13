/*
 * Collects what the interface draws into one list and what can be tapped into another, both as
 * boxes in device pixels, then tests the lists against the layout rules. Buttons are tested for
 * their place and for banners; texts for their place, their glyph size and whatever comes later in
 * the drawn list. That list keeps the order of the visit, and the covering test relies on it
 * running from back to front. Faults are returned as data, with the boxes that caused them.
 */
#include "engine/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CoversOnPurpose.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace rs {
namespace {

// Below this a graphic is not seen; a cover fainter than the second still lets text read.
constexpr float kVisibleAlpha = 0.05f;
constexpr float kCoveringAlpha = 0.3f;
// A touch surface this large (of the screen's area) is not a button.
constexpr float kSurfaceShare = 0.4f;

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // device pixels, origin top-left
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    bool empty() const { return w() <= 0 || h() <= 0; }
};

// Boxes that do not meet give a negative width or height, which empty() reports, so callers need
// no separate overlap test.
Box intersect(Box a, Box b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// Bounds of the four turned corners, so a rotated rect gets a box larger than itself. Taking the
// minimum and maximum of each axis also makes the result independent of which way y runs in the
// local space.
Box screenBox(const RectLayout& l, const CanvasSpace& space, Vec2 min, Vec2 max) {
    const Vec2 corners[4] = {{min.x, max.y}, max, {max.x, min.y}, min};
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Vec2& c : corners) {
        const Vec2 p = localToScreen(l, space, c);
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// The clip is stored as a corner and a size, while Box holds two corners, hence the sums.
Box clipped(Box b, const UiSystem::NodeState& s) {
    if (!s.clipped) return b;
    return intersect(b, {s.clip.x, s.clip.y, s.clip.x + s.clip.z, s.clip.y + s.clip.w});
}

std::string pathOf(const GameObject& node) {
    std::string path = node.name();
    for (const Transform* t = node.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

// The search starts at the node itself and goes up to the root. A disabled CoversOnPurpose does
// not count.
bool onPurpose(const GameObject& node) {
    for (const Transform* t = &node.transform(); t; t = t->parent())
        if (const CoversOnPurpose* c = t->gameObject().getComponent<CoversOnPurpose>(); c && c->enabled()) return true;
    return false;
}

int sortingOrderOf(const GameObject& node) {
    const Canvas* c = node.getComponentInParent<Canvas>();
    return c ? c->sortingOrder : 0;
}

// `alpha` is the combined value, the node's times the graphic's own. A filled image at zero and a
// text with no characters draw nothing, whatever their alpha.
bool seen(const Graphic& g, float alpha) {
    if (alpha < kVisibleAlpha) return false;
    if (const auto* image = dynamic_cast<const UiImage*>(&g))
        if (image->type == ImageType::Filled && image->fillAmount <= 0.0f) return false;
    if (const auto* text = dynamic_cast<const Text*>(&g)) return !text->text.empty();
    return true;
}

// A button shown but not yet enabled counts: it is where the finger will go once it is.
bool tappable(const GameObject& node, const UiSystem::NodeState& s) {
    // Only the node's alpha is read, not the colour of its graphic, so a transparent touch surface
    // still counts as a button. The handler component must be enabled, but a Button's
    // `interactable` is not looked at.
    if (s.alpha < kVisibleAlpha) return false;
    for (const auto& c : node.components()) {
        const auto* h = dynamic_cast<const PointerHandler*>(c.get());
        if (h && h->isActiveAndEnabled() && h->handles(PointerHandler::Click | PointerHandler::Down)) return true;
    }
    return false;
}

// One entry of the lists in checkLayout. The pointers are borrowed from the scene and serve only
// while the check runs. Entries for buttons leave `graphic`, `layout` and `space` at their
// defaults, which is enough because hides() is called only with entries from the drawn list.
struct Drawn {
    const GameObject* node;
    Box box;  // the glyphs for a text, the rect for the rest
    float alpha;
    bool text;
    bool covers;    // may cover what lies beneath
    bool checked;   // its own place is checked
    float fontPixels = 0;
    const Graphic* graphic = nullptr;
    RectLayout layout{};
    CanvasSpace space{};
};

// Whether a point of the rect (as fractions of it) lies in the part a filled image shows.
bool insideFill(const UiImage& image, Vec2 f) {
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    switch (image.fillMethod) {
        // The fraction runs from the left and from the bottom. An amount of 0.25 shows f.x up to
        // 0.25, or from 0.75 on when the origin is 1.
        case FillMethod::Horizontal: return image.fillOrigin == 1 ? f.x >= 1.0f - amount : f.x <= amount;
        case FillMethod::Vertical: return image.fillOrigin == 1 ? f.y >= 1.0f - amount : f.y <= amount;
        case FillMethod::Radial360: {
            // Swept clockwise from straight up, in the rect's own square space.
            Vec2 q = f * 2.0f - Vec2(1.0f);
            // Mirroring x lets the clockwise test below serve the other direction too.
            if (!image.fillClockwise) q.x = -q.x;
            // With x as the first argument the angle starts at straight up and grows clockwise.
            // The middle of the right edge, f = (1, 0.5), becomes q = (1, 0) and a quarter turn,
            // so it shows from an amount of 0.25. The left half comes out negative and is moved up
            // by a full turn.
            float a = std::atan2(q.x, q.y);
            if (a < 0) a += glm::two_pi<float>();
            return a <= amount * glm::two_pi<float>();
        }
    }
    return true;
}

// Whether the graphic hides the device-pixel point: inside its turned rect, and on an opaque
// pixel of a plain sprite (a ring or a wedge hides less than its rect).
bool hides(const Drawn& g, Vec2 p) {
    // The box is already cut by the masks, so this test does more than save work: a point in a
    // masked-off part of the rect is not hidden.
    if (p.x < g.box.x0 || p.x > g.box.x1 || p.y < g.box.y0 || p.y > g.box.y1) return false;
    // A text covers with its whole glyph box; the gaps between letters are not looked at.
    if (g.text) return true;
    // A rect scaled to zero has no inverse and shows no area, so it hides nothing.
    if (std::abs(glm::determinant(g.layout.toCanvas)) < 1e-12f) return false;
    const Vec2 local(glm::inverse(g.layout.toCanvas) * glm::vec3(g.space.toCanvas(p), 1.0f));
    const Vec2 size = g.layout.max - g.layout.min;
    if (size.x <= 0 || size.y <= 0) return false;
    const Vec2 f = (local - g.layout.min) / size;
    if (f.x < 0 || f.x > 1 || f.y < 0 || f.y > 1) return false;
    const auto* image = dynamic_cast<const UiImage*>(g.graphic);
    // The fill is tested before the sprite, so it also limits a filled image that has no sprite.
    if (image && image->type == ImageType::Filled && !insideFill(*image, f)) return false;
    // Without a plain sprite to look into, the whole rect counts as opaque. A sliced image stops
    // here as well, since its pixels do not map evenly onto the rect.
    if (!image || image->type == ImageType::Sliced || !image->sprite.image) return true;
    const Image& pixels = *image->sprite.image;
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.pixels.empty()) return true;
    const Vec4 uv = image->sprite.uvRect();
    // f.y grows upwards while the sprite's v grows downwards, so the top of the rect, f.y = 1,
    // reads the first row at uv.y.
    const float u = uv.x + f.x * (uv.z - uv.x), v = uv.y + (1.0f - f.y) * (uv.w - uv.y);
    // The clamp is needed at the far edge: u = 1 on an image 64 pixels wide would give column 64,
    // one past the last.
    const int x = std::clamp(static_cast<int>(u * pixels.width), 0, pixels.width - 1);
    const int y = std::clamp(static_cast<int>(v * pixels.height), 0, pixels.height - 1);
    // The fourth channel is alpha, so a pixel hides from about half opacity.
    return pixels.at(x, y)[3] >= 128;
}

// Samples over a text's glyphs; this many hidden ones make it covered.
constexpr int kSamplesAcross = 16, kSamplesDown = 4, kHiddenSamples = 3;

// Counts how many of the 64 sample points `cover` hides. The points sit in the middle of the cells
// of a 16 by 4 grid: a text 160 pixels wide is sampled at 5, 15 and so on up to 155 from its left
// edge.
int hiddenSamples(const Drawn& text, const Drawn& cover) {
    int hidden = 0;
    for (int j = 0; j < kSamplesDown; ++j)
        for (int i = 0; i < kSamplesAcross; ++i) {
            const Vec2 p{text.box.x0 + text.box.w() * (i + 0.5f) / kSamplesAcross,
                         text.box.y0 + text.box.h() * (j + 0.5f) / kSamplesDown};
            if (hides(cover, p)) ++hidden;
        }
    return hidden;
}

Vec4 asVec(Box b) { return {b.x0, b.y0, b.w(), b.h()}; }

std::string number(float v) {
    std::ostringstream s;
    s << std::lround(v);
    return s.str();
}

}  // namespace

// Reads like "menu/title: covered by menu/shade (40% of the glyphs)"; the parts after the rule are
// left out when empty.
std::string LayoutFault::text() const {
    std::string s = node + ": " + rule;
    if (!other.empty()) s += " by " + other;
    if (!detail.empty()) s += " (" + detail + ")";
    return s;
}

std::vector<LayoutFault> checkLayout(UiSystem& ui, const Screen& screen, const LayoutRules& rules) {
    std::vector<Drawn> drawn;
    std::vector<Drawn> buttons;
    const float screenArea = static_cast<float>(screen.width()) * static_cast<float>(screen.height());
    ui.visitDrawn([&](GameObject& node, const UiSystem::NodeState& s) {
        // Nodes of unchecked canvases are still collected, because they may cover the texts of
        // others.
        const bool checked = sortingOrderOf(node) < rules.uncheckedFromSortingOrder;
        const Box rect = clipped(screenBox(s.layout, s.space, s.layout.min, s.layout.max), s);
        // A rect that is masked away entirely drops the whole node, its texts and its button
        // included.
        if (rect.empty()) return;
        const bool covers = onPurpose(node);
        for (const auto& c : node.components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            const float alpha = s.alpha * g->color.a;
            if (!seen(*g, alpha)) continue;
            if (auto* t = dynamic_cast<Text*>(g)) {
                const Text::Ink ink = t->ink(ui.fonts(), s.layout, s.space.scaleFactor);
                const Box glyphs = clipped(screenBox(s.layout, s.space, ink.min, ink.max), s);
                if (glyphs.empty()) continue;
                // The font size is in canvas units and the rule in device pixels: 24 units at a
                // scale factor of 1.5 are compared as 36.
                drawn.push_back({&node, glyphs, alpha, true, covers, checked, ink.fontSize * s.space.scaleFactor, g,
                                 s.layout, s.space});
            } else {
                drawn.push_back({&node, rect, alpha, false, covers, checked, 0.0f, g, s.layout, s.space});
            }
        }
        // On a 1080x1920 screen the limit is 829440 square pixels; a larger surface, such as a
        // full-screen catcher, is not held to the rules for buttons.
        if (checked && tappable(node, s) && rect.w() * rect.h() < kSurfaceShare * screenArea)
            buttons.push_back({&node, rect, s.alpha, false, covers, checked});
    });

    std::vector<LayoutFault> faults;
    const float slack = rules.slackPixels;
    const Box whole{0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    const Vec4 sa = screen.safeArea();
    const Box safe{sa.x, sa.y, sa.x + sa.z, sa.y + sa.w};
    auto outside = [slack](Box b, Box area) {
        return b.x0 < area.x0 - slack || b.y0 < area.y0 - slack || b.x1 > area.x1 + slack || b.y1 > area.y1 + slack;
    };
    // Returns false for a node parked wholly off the screen.
    auto placed = [&](const Drawn& d, const char* what) {
        if (intersect(d.box, whole).empty()) return false;
        const std::string where = std::string(what) + " at " + number(d.box.x0) + "," + number(d.box.y0) + " " +
                                  number(d.box.w()) + "x" + number(d.box.h());
        // At most one fault is added for a place. Leaving the screen is tested first, so the safe
        // area is reported only for a box within the screen.
        if (outside(d.box, whole))
            faults.push_back({"off screen", pathOf(*d.node), "", where, asVec(d.box)});
        else if (outside(d.box, safe))
            faults.push_back({"unsafe area", pathOf(*d.node), "", where, asVec(d.box)});
        return true;
    };

    for (const Drawn& b : buttons) {
        // False means parked, not faulty: a button already reported for its place is still tested
        // against the banners.
        if (!placed(b, "button")) continue;
        float deepest = 0;
        // Keeps the tallest banner the button reaches into, for a single fault. With a 1920 high
        // screen, slack 2 and banners of 100 and 150, a bottom edge at 1800 stays above 1822 but
        // passes 1772, so 150 is reported.
        for (float h : rules.bannerHeights)
            if (b.box.y1 > whole.y1 - h + slack) deepest = std::max(deepest, h);
        if (deepest > 0)
            faults.push_back({"under banner", pathOf(*b.node), "",
                              "bottom at " + number(b.box.y1) + ", a banner of " + number(deepest) + " px starts at " +
                                  number(whole.y1 - deepest),
                              asVec(b.box)});
    }

    for (size_t i = 0; i < drawn.size(); ++i) {
        const Drawn& t = drawn[i];
        // placed() has to come last in this condition, since it records faults and must not run
        // for other graphics or unchecked texts.
        if (!t.text || !t.checked || !placed(t, "text")) continue;
        if (t.fontPixels < rules.minFontPixels)
            faults.push_back({"unreadable", pathOf(*t.node), "",
                              "drawn at " + number(t.fontPixels) + " px, at least " + number(rules.minFontPixels),
                              asVec(t.box)});
        for (size_t j = i + 1; j < drawn.size(); ++j) {
            const Drawn& g = drawn[j];
            // Other graphics of the text's own node are never taken as covers.
            if (g.covers || g.alpha < kCoveringAlpha || g.node == t.node) continue;
            const Box over = intersect(t.box, g.box);
            // The overlap must exceed the slack in both directions, which also rules out most
            // pairs before the costlier sampling.
            if (over.w() <= slack || over.h() <= slack) continue;
            // Samples are counted for one cover at a time and not added up over several. The least
            // that is reported is 3 of 64, written as 4%.
            if (const int hidden = hiddenSamples(t, g); hidden >= kHiddenSamples) {
                faults.push_back({"covered", pathOf(*t.node), pathOf(*g.node),
                                  std::to_string(hidden * 100 / (kSamplesAcross * kSamplesDown)) + "% of the glyphs",
                                  asVec(t.box), asVec(g.box)});
                // The first cover found is enough, so a text gets one such fault even under a
                // stack of graphics.
                break;
            }
        }
    }
    return faults;
}

}  // namespace rs
