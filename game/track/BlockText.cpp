/*
 * Turns a string into a mesh of block glyphs with vertex colours. Waking or setting the text or
 * colour leads to rebuild(), which decodes the UTF-8, looks each code point up in the glyph table
 * and emits quads for runs of filled blocks, centred on the object's origin. The mesh is replaced
 * whole, and built_ with hasBuilt_ lets an unchanged text skip the work. CanShow() uses the same
 * decoding and table, so its answer matches what rebuild() can draw.
 */
#include "game/track/BlockText.h"

#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace {

constexpr int kRows = 7;

// A row string must hold at least width characters, since rebuild() reads that many; '#' is a
// filled block.
struct Glyph {
    char32_t code;
    int width;
    std::array<const char*, kRows> rows;
};

// Five by seven, strokes two blocks wide where the glyph has room: bold at a glance.
const Glyph kGlyphs[] = {
    {U'0', 5, {".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."}},
    {U'1', 4, {".##.", "###.", ".##.", ".##.", ".##.", ".##.", "####"}},
    {U'2', 5, {".###.", "##.##", "...##", "..##.", ".##..", "##...", "#####"}},
    {U'3', 5, {"####.", "...##", "...##", ".###.", "...##", "...##", "####."}},
    {U'4', 5, {"...##", "..###", ".####", "##.##", "#####", "...##", "...##"}},
    {U'5', 5, {"#####", "##...", "####.", "...##", "...##", "##.##", ".###."}},
    {U'6', 5, {".###.", "##...", "##...", "####.", "##.##", "##.##", ".###."}},
    {U'7', 5, {"#####", "...##", "...##", "..##.", "..##.", ".##..", ".##.."}},
    {U'8', 5, {".###.", "##.##", "##.##", ".###.", "##.##", "##.##", ".###."}},
    {U'9', 5, {".###.", "##.##", "##.##", ".####", "...##", "...##", ".###."}},
    {U'.', 2, {"..", "..", "..", "..", "..", "##", "##"}},
    // An S with the bar's ends above and below; a bar through the middle reads as a dagger at this size.
    {U'$', 5, {"..#..", ".####", "##...", ".###.", "...##", "####.", "..#.."}},
    {U'+', 6, {"......", "..##..", "..##..", "######", "..##..", "..##..", "......"}},
    {U'-', 4, {"....", "....", "....", "####", "....", "....", "...."}},
    {U'x', 6, {"......", "##..##", ".####.", "..##..", ".####.", "##..##", "......"}},
    {U'\u00F7', 6, {"..##..", "..##..", "......", "######", "......", "..##..", "..##.."}},
    {U' ', 3, {"...", "...", "...", "...", "...", "...", "..."}},
};

const Glyph* find(char32_t code) {
    for (const Glyph& g : kGlyphs)
        if (g.code == code) return &g;
    return nullptr;
}

// UTF-8 to code points; a broken sequence reads as one unknown character per byte.
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the number of continuation bytes; -1 marks a byte that
        // can't start a sequence. For "÷", bytes C3 B7, extra is 1, the mask below leaves 3, and 3
        // * 64 + 0x37 gives 0xF7.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The second test rejects a sequence cut off by the end of the string, so the reads of s[i
        // + k] stay in range.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            out.push_back(U'?');
            // Only the lead byte is skipped, so a valid character right after it is still read.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// A rectangle facing −Z, wound so its face points at the viewer.
void addQuad(std::vector<rs::Vec3>& pos, std::vector<uint32_t>& idx, std::vector<rs::Vec4>& col, float x0, float y0,
             float x1, float y1, float z, const rs::Vec4& c) {
    // Indices count from the vertices already present, so all quads can share one mesh.
    const auto base = static_cast<uint32_t>(pos.size());
    pos.insert(pos.end(), {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}});
    col.insert(col.end(), 4, c);
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

bool BlockText::CanShow(const std::string& value) {
    for (char32_t c : codePoints(value))
        if (!find(c)) return false;
    return true;
}

void BlockText::awake() {
    if (!gameObject().getComponent<rs::MeshRenderer>()) {
        auto& renderer = gameObject().addComponent<rs::MeshRenderer>();
        renderer.setSharedMaterial(rs::Material::create("Unlit"));
    }
    rebuild();
}

void BlockText::SetText(const std::string& value) {
    text = value;
    rebuild();
}

void BlockText::SetColor(const rs::Vec4& value) {
    if (color == value) return;
    color = value;
    // The colour lives in the mesh's vertices.
    hasBuilt_ = false;
    rebuild();
}

void BlockText::rebuild() {
    rs::MeshRenderer* renderer = gameObject().getComponent<rs::MeshRenderer>();
    // Without a renderer nothing is recorded, so a text set before awake() is built there. Only
    // the text is compared: a new height or outlineColor shows at the next actual rebuild.
    if (!renderer || (hasBuilt_ && built_ == text)) return;
    built_ = text;
    hasBuilt_ = true;

    std::vector<const Glyph*> glyphs;
    int columns = 0;
    for (char32_t c : codePoints(text)) {
        const Glyph* g = find(c);
        if (!g) g = find(U' ');
        if (!glyphs.empty()) columns += 1;  // a block of space between glyphs
        glyphs.push_back(g);
        columns += g->width;
    }
    const float block = height / kRows;
    // Two rims facing across a one-block gap take 0.9 of it, so they don't meet.
    const float rim = block * 0.45f;
    // "10" spans 4 + 1 + 5 = 10 columns; at height 0.9 a block is about 0.129, so x starts near
    // -0.643.
    float x = -columns * block * 0.5f;
    const float top = height * 0.5f;
    std::vector<rs::Vec3> pos;
    std::vector<uint32_t> idx;
    std::vector<rs::Vec4> col;
    for (const Glyph* g : glyphs) {
        for (int r = 0; r < kRows; ++r) {
            const char* row = g->rows[static_cast<size_t>(r)];
            // The row "##.##" has runs at columns 0-1 and 3-4, which gives two faces and two rims.
            for (int c = 0; c < g->width;) {
                if (row[c] != '#') {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < g->width && row[end] == '#') ++end;
                // One quad per run of blocks, its rim a larger quad just behind it.
                const float x0 = x + c * block, x1 = x + end * block;
                const float y1 = top - r * block, y0 = y1 - block;
                addQuad(pos, idx, col, x0, y0, x1, y1, 0.0f, color);
                // The rim reaches into the rows above and below, so it has to lie farther along +Z
                // than the faces.
                addQuad(pos, idx, col, x0 - rim, y0 - rim, x1 + rim, y1 + rim, block * 0.3f, outlineColor);
                c = end;
            }
        }
        x += (g->width + 1) * block;
    }
    std::vector<rs::Vec3> normals(pos.size(), rs::Vec3(0, 0, -1));
    // Empty text or spaces alone produce no quads, so the mesh is cleared.
    renderer->mesh = pos.empty() ? nullptr : rs::Mesh::fromArrays(pos, idx, normals, {}, col);
}
