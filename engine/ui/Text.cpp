/*
 * Draws text by rendering it into an image that is kept, then placing that image as a quad each
 * time it is asked to populate. Lines are split and wrapped, measured with the font at device
 * pixel size, optionally shrunk to fit, and composited line by line, outline under fill. A key of
 * the inputs decides whether the kept raster still holds; a second key does the same for ink,
 * which needs only measurements. Pixel sizes are divided by the scale factor to get back to canvas
 * units.
 */
#include "engine/ui/Text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/ui/Fonts.h"

namespace rs {
namespace {

// Versions unique across all texts, so a renderer that caches by image never mistakes a new
// raster for an old one at the same address.
std::atomic<uint64_t> g_rasterVersion{0};

int lineWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The result has at least one entry, and a trailing newline adds an empty last one: "a\n" gives
// "a" and "".
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Greedy wrapping at spaces; a word wider than the line stays whole.
std::vector<std::string> layoutLines(TTF_Font* font, const std::string& text, bool wrap, int maxWidth) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : splitLines(text)) {
        if (!wrap) {
            lines.push_back(paragraph);
            continue;
        }
        std::string line;
        size_t pos = 0;
        while (pos <= paragraph.size()) {
            size_t end = paragraph.find(' ', pos);
            if (end == std::string::npos) end = paragraph.size();
            const std::string word = paragraph.substr(pos, end - pos);
            pos = end + 1;
            // Empty words come from leading, trailing or repeated spaces, so wrapping drops those
            // spaces, while an empty paragraph still ends as one blank line.
            if (word.empty()) continue;
            const std::string candidate = line.empty() ? word : line + " " + word;
            // The empty-line test lets an overlong word start a line; otherwise an empty line
            // would be pushed before it.
            if (line.empty() || lineWidth(font, candidate) <= maxWidth) {
                line = candidate;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

struct Block {
    std::vector<std::string> lines;
    std::vector<int> widths;
    int width = 0;
    int height = 0;
    int lineSkip = 0;
};

Block measure(TTF_Font* font, const std::string& text, bool wrap, int maxWidth) {
    Block b;
    b.lines = layoutLines(font, text, wrap, maxWidth);
    b.lineSkip = TTF_FontLineSkip(font);
    for (const std::string& l : b.lines) {
        b.widths.push_back(lineWidth(font, l));
        b.width = std::max(b.width, b.widths.back());
    }
    // The last line takes the font's height rather than a skip: three lines with skip 20 and
    // height 24 make 64. There is at least one line, so the subtraction cannot wrap.
    b.height = static_cast<int>(b.lines.size() - 1) * b.lineSkip + TTF_FontHeight(font);
    return b;
}

// Both helpers rely on the enumerators' order, three columns to a row: MiddleRight is 5, giving
// column 2 and row 1.
int column(TextAlignment a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int row(TextAlignment a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Straight-alpha "over" of `color` with coverage `cover` onto one pixel.
void blend(uint8_t* px, Vec4 color, float cover) {
    const float a = color.a * cover;
    // Leaving here keeps outA above zero for the division below.
    if (a <= 0.0f) return;
    const float da = px[3] / 255.0f;
    const float outA = a + da * (1.0f - a);
    for (int c = 0; c < 3; ++c) {
        const float dc = px[c] / 255.0f;
        // Dividing by outA undoes the alpha weighting. Half-transparent white at full cover over
        // opaque black gives 0.5 / 1, stored as 128.
        px[c] = toByte((color[c] * a + dc * da * (1.0f - a)) / outA);
    }
    px[3] = toByte(outA);
}

// Takes over the surface and frees it on each path, so callers can pass a render result directly,
// null included. Only the glyph alpha is read; the colour comes from the argument, and pixels
// outside the image are skipped.
void composite(Image& image, SDL_Surface* glyphs, int x0, int y0, Vec4 color) {
    if (!glyphs) return;
    SDL_Surface* s = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? glyphs
                         : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    if (s && SDL_LockSurface(s) == 0) {
        for (int y = 0; y < s->h; ++y) {
            const int iy = y0 + y;
            if (iy < 0 || iy >= image.height) continue;
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                const int ix = x0 + x;
                if (ix < 0 || ix >= image.width) continue;
                const uint32_t alpha = row[x] >> 24;
                if (alpha) blend(image.at(ix, iy), color, alpha / 255.0f);
            }
        }
        SDL_UnlockSurface(s);
    }
    if (s && s != glyphs) SDL_FreeSurface(s);
    SDL_FreeSurface(glyphs);
}

}  // namespace

Text::Key Text::currentKey(float scaleFactor, Vec2 rectPixels) const {
    // The rect matters only when it shapes the lines or the size.
    const Vec2 rect = (bestFit || wordWrap) ? rectPixels : Vec2(0);
    // Anything that changes the raster must be part of the key, or populate goes on showing the
    // old picture.
    return Key{text, fontSize, minFontSize, outlineWidth, scaleFactor, bold, bestFit, wordWrap,
               alignment, color, outlineColor, rect};
}

void Text::populate(GraphicDraw& draw) {
    const float s = draw.space.scaleFactor;
    const Vec2 rectPixels = glm::round(draw.layout.size() * s);
    Key key = currentKey(s, rectPixels);
    if (!hasKey_ || !(key == key_)) {
        rasterise(draw.fonts, s, rectPixels);
        key_ = std::move(key);
        hasKey_ = true;
    }
    if (raster_.width <= 0 || raster_.height <= 0) return;

    // The glyphs (not their outline) line up with the rect's edges.
    const Vec2 size = Vec2(raster_.width, raster_.height) / s;
    // The raster is larger than the glyphs by the outline on each side, so edge alignments push it
    // outwards by that much; centring needs no correction.
    const float pad = outlinePixels_ / s;
    const Vec2 min = draw.layout.min, max = draw.layout.max;
    Vec2 at;
    switch (column(alignment)) {
        case 0: at.x = min.x - pad; break;
        case 1: at.x = (min.x + max.x - size.x) * 0.5f; break;
        default: at.x = max.x - size.x + pad; break;
    }
    switch (row(alignment)) {
        case 0: at.y = max.y - size.y + pad; break;
        case 1: at.y = (min.y + max.y - size.y) * 0.5f; break;
        default: at.y = min.y - pad; break;
    }
    // Snap to whole device pixels so the raster maps one to one when nothing is scaled.
    const Vec2 snapped = glm::round(at * s) / s;
    draw.rect(snapped, snapped + size, {0, 0, 1, 1}, {1, 1, 1, 1}, &raster_);
}

Text::Fit Text::fit(Fonts& fonts, float s, Vec2 rectPixels) const {
    Fit out;
    out.fontSize = fontSize;
    if (text.empty()) return out;
    const int maxWidth = static_cast<int>(rectPixels.x);
    auto pixelsFor = [s](float size) { return std::max(1, static_cast<int>(std::lround(size * s))); };
    TTF_Font* font = fonts.face(bold, pixelsFor(fontSize));
    if (!font) return out;
    Block block = measure(font, text, wordWrap, maxWidth);
    if (bestFit && (block.width > rectPixels.x || block.height > rectPixels.y)) {
        // The largest whole size that fits; the smallest allowed one when none does.
        int lo = static_cast<int>(std::ceil(std::max(1.0f, minFontSize)));
        int hi = static_cast<int>(std::floor(fontSize));
        int best = lo;
        // Binary search over whole sizes, taking for granted that a larger size needs no less
        // room. From 10 to 40 it tries 25, then 33 if that fitted or 17 if not.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            font = fonts.face(bold, pixelsFor(static_cast<float>(mid)));
            if (!font) return out;
            const Block b = measure(font, text, wordWrap, maxWidth);
            if (b.width <= rectPixels.x && b.height <= rectPixels.y) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        out.fontSize = static_cast<float>(best);
        // The last size tried need not be the best one, so face and block are fetched again.
        font = fonts.face(bold, pixelsFor(out.fontSize));
        if (!font) return out;
        block = measure(font, text, wordWrap, maxWidth);
    }
    out.pixels = Vec2(block.width, block.height);
    return out;
}

// Same alignment as populate but without outline padding or pixel snapping. The separate key lets
// it be asked before anything is drawn, and it leaves the raster alone.
Text::Ink Text::ink(Fonts& fonts, const RectLayout& layout, float s) {
    const Vec2 rectPixels = glm::round(layout.size() * s);
    Key key = currentKey(s, rectPixels);
    if (!hasInkKey_ || !(key == inkKey_)) {
        inkFit_ = fit(fonts, s, rectPixels);
        inkKey_ = std::move(key);
        hasInkKey_ = true;
    }
    Ink out;
    out.fontSize = inkFit_.fontSize;
    const Vec2 size = inkFit_.pixels / s;
    const Vec2 min = layout.min, max = layout.max;
    switch (column(alignment)) {
        case 0: out.min.x = min.x; break;
        case 1: out.min.x = (min.x + max.x - size.x) * 0.5f; break;
        default: out.min.x = max.x - size.x; break;
    }
    switch (row(alignment)) {
        case 0: out.min.y = max.y - size.y; break;
        case 1: out.min.y = (min.y + max.y - size.y) * 0.5f; break;
        default: out.min.y = min.y; break;
    }
    out.max = out.min + size;
    return out;
}

void Text::rasterise(Fonts& fonts, float s, Vec2 rectPixels) {
    // The fresh version and empty image are set first, so each early return below leaves an empty
    // picture that counts as new.
    const uint64_t version = ++g_rasterVersion;
    raster_ = Image();
    raster_.version = version;
    usedFontSize_ = fontSize;
    // A thin outline still gets one pixel: width 0.3 at scale 1 rounds to 0 and is raised to 1.
    outlinePixels_ = outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * s))) : 0;
    if (text.empty()) return;

    const int maxWidth = static_cast<int>(rectPixels.x);
    auto pixelsFor = [s](float size) { return std::max(1, static_cast<int>(std::lround(size * s))); };
    const Fit fitted = fit(fonts, s, rectPixels);
    usedFontSize_ = fitted.fontSize;
    TTF_Font* font = fonts.face(bold, pixelsFor(usedFontSize_));
    if (!font) return;
    const Block block = measure(font, text, wordWrap, maxWidth);
    if (block.width <= 0) return;

    const int o = outlinePixels_;
    raster_ = Image(block.width + 2 * o, block.height + 2 * o);
    raster_.version = version;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const std::string& line = block.lines[i];
        if (line.empty()) continue;
        // Room left beside a shorter line: in a block 100 wide, a line of 70 starts at 15 when
        // centred and 30 when right-aligned, plus the outline.
        const int spare = block.width - block.widths[i];
        const int x = o + (column(alignment) == 0 ? 0 : column(alignment) == 1 ? spare / 2 : spare);
        const int y = o + static_cast<int>(i) * block.lineSkip;
        if (o > 0) {
            // The outlined glyphs extend o pixels further on each side, hence the shift by -o, and
            // go first so the fill covers their middle. The outline is set back to 0 because the
            // same face renders the fill next.
            TTF_SetFontOutline(font, o);
            composite(raster_, TTF_RenderUTF8_Blended(font, line.c_str(), white), x - o, y - o, outlineColor);
            TTF_SetFontOutline(font, 0);
        }
        composite(raster_, TTF_RenderUTF8_Blended(font, line.c_str(), white), x, y, color);
    }
}

}  // namespace rs
