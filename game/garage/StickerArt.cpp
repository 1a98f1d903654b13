/*
 * Turns the sticker shapes of a JSON file into images and into the lists the sticker station picks
 * from. registerStickerImages reads the file, registers one lazy image per design and keeps the
 * names in two lists; draw rasterises a design when its image is first asked for. FillStickerLists
 * later looks the names up and builds sprites and textures, so registration has to come first.
 */
#include "game/garage/StickerArt.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/storage/Json.h"
#include "game/core/AssetHolder.h"
#include "game/core/GameContent.h"

namespace {

constexpr int kPixels = 128;
constexpr int kSamples = 3;  // per axis, for smooth edges

// One instance, built at first use and shared by registration and filling.
StickerNames& names() {
    static StickerNames n;
    return n;
}

// Reads "#RRGGBB" with an optional alpha pair: "#FF8000" gives about (1, 0.5, 0, 1). Text that is
// too short or lacks the # gives opaque white.
rs::Vec4 hexColor(const std::string& s) {
    auto byte = [&](size_t at) { return at + 2 <= s.size() ? std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f : 1.0f; };
    if (s.size() < 7 || s[0] != '#') return rs::Vec4(1);
    return {byte(1), byte(3), byte(5), s.size() >= 9 ? byte(7) : 1.0f};
}

// Even-odd inside test of a closed polygon.
bool insidePoly(const std::vector<rs::Vec2>& p, rs::Vec2 q) {
    bool in = false;
    // j trails i and starts at the last point, so the closing edge is tested too. The first
    // comparison rejects horizontal edges, which keeps the division from meeting a zero height.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x) in = !in;
    return in;
}

// Blends the colour over the pixel with alpha kept separate from the colour. Half coverage of an
// opaque red on an empty pixel gives outA 0.5 and v 1 for red, so the edge stays full red at alpha
// 128 and does not darken.
void paintOver(rs::Image& img, int x, int y, rs::Vec4 c, float coverage) {
    uint8_t* px = img.at(x, y);
    const float a = c.a * coverage;
    const float da = px[3] / 255.0f;
    const float outA = a + da * (1.0f - a);
    for (int k = 0; k < 3; ++k) {
        const float d = px[k] / 255.0f;
        const float v = outA > 0 ? (c[k] * a + d * da * (1.0f - a)) / outA : 0.0f;
        px[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    px[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
}

// Only the pixels of the shape's box (in design units) are tested.
template <class Inside>
void fill(rs::Image& img, float scale, rs::Vec2 lo, rs::Vec2 hi, Inside inside, rs::Vec4 color) {
    // Widened by a pixel each way against rounding, then clamped to the image, so a shape may
    // reach past the border. At scale 1, a span from 10 to 20 tests pixels 9 to 21.
    const int x0 = std::max(0, static_cast<int>(lo.x * scale) - 1), x1 = std::min(img.width - 1, static_cast<int>(hi.x * scale) + 1);
    const int y0 = std::max(0, static_cast<int>(lo.y * scale) - 1), y1 = std::min(img.height - 1, static_cast<int>(hi.y * scale) + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Nine sample points spread over the pixel are mapped back to design units; five
            // inside give a coverage of 5/9. A pixel with no hit is left untouched.
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(rs::Vec2((x + (sx + 0.5f) / kSamples) / scale, (y + (sy + 0.5f) / kSamples) / scale));
            if (hits) paintOver(img, x, y, color, static_cast<float>(hits) / (kSamples * kSamples));
        }
}

std::shared_ptr<rs::Image> draw(const rs::Json& shapes, float units) {
    auto img = std::make_shared<rs::Image>(kPixels, kPixels);
    // Design units to pixels: a design 256 units wide is drawn at scale 0.5.
    const float scale = kPixels / units;
    // Shapes are painted in file order, so a later one covers an earlier one. An entry with
    // neither a valid circle nor a valid polygon draws nothing.
    for (const rs::Json& s : shapes) {
        const rs::Vec4 color = hexColor(s.value("color", std::string("#FFFFFF")));
        if (const auto c = s.find("circle"); c != s.end() && c->is_array() && c->size() == 3) {
            const rs::Vec2 centre((*c)[0].get<float>(), (*c)[1].get<float>());
            const float r = (*c)[2].get<float>();
            fill(*img, scale, centre - r, centre + r, [&](rs::Vec2 q) { return glm::distance(q, centre) <= r; }, color);
        } else if (const auto p = s.find("poly"); p != s.end() && p->is_array() && p->size() >= 3) {
            std::vector<rs::Vec2> pts;
            for (const rs::Json& v : *p)
                if (v.is_array() && v.size() == 2) pts.emplace_back(v[0].get<float>(), v[1].get<float>());
            // Malformed points were dropped above, so the count is checked again before a polygon
            // is filled.
            if (pts.size() < 3) continue;
            rs::Vec2 lo = pts[0], hi = pts[0];
            for (const rs::Vec2& v : pts) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            fill(*img, scale, lo, hi, [&](rs::Vec2 q) { return insidePoly(pts, q); }, color);
        }
    }
    img->touch();
    return img;
}

}  // namespace

const StickerNames& stickerNames() { return names(); }

void registerStickerImages(rs::AssetRegistry& assets) {
    // Cleared before the file is opened, so registering again does not double the names, and a
    // missing file leaves both lists empty.
    names() = {};
    const auto file = GameContent::defaultFolder() / "stickers" / "Stickers.json";
    std::ifstream in(file);
    if (!in) return;
    // Parsing without exceptions turns bad JSON into a discarded value, which is logged below; a
    // missing file returns quietly above.
    const rs::Json j = rs::Json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("stickers") || !j["stickers"].is_array()) {
        rs::log::error(file.string() + ": expected an object with a \"stickers\" array");
        return;
    }
    const float units = j.value("size", 128.0f);
    for (const rs::Json& s : j["stickers"]) {
        if (!s.is_object() || !s.contains("name") || !s.contains("shapes")) continue;
        // The lambda below copies the shapes because j is gone by the time the image is drawn. A
        // sticker whose list is absent or is not "ads" counts as a money sticker.
        const std::string name = s["name"].get<std::string>();
        // Drawn when first shown, so start-up does not pay for them.
        assets.addLazy<rs::Image>(name, [shapes = s["shapes"], units] { return draw(shapes, units); });
        (s.value("list", std::string("money")) == "ads" ? names().ads : names().money).push_back(name);
    }
}

void FillStickerLists(AssetHolder& holder, rs::Engine& engine) {
    // Either list being filled counts as done, so later garages reuse the same pictures.
    if (!holder.moneySprites.empty() || !holder.adsSpirtes.empty()) return;
    const GameContent* content = engine.findSystem<GameContent>();
    if (!content) return;
    // Adds the sprite and the texture together and skips a name without an image in both, so the
    // same index means the same design in either list. Garage::openStation depends on this.
    auto fillFrom = [&](const std::vector<std::string>& list, std::vector<rs::Sprite>& sprites,
                        std::vector<std::shared_ptr<rs::Texture>>& textures) {
        for (const std::string& name : list)
            if (std::shared_ptr<rs::Image> image = content->assets().find<rs::Image>(name)) {
                rs::Sprite sprite;
                sprite.image = image.get();
                sprites.push_back(sprite);
                textures.push_back(std::make_shared<rs::Texture>(image));
            }
    };
    fillFrom(names().money, holder.moneySprites, holder.moneyTex);
    fillFrom(names().ads, holder.adsSpirtes, holder.adsTex);
}
