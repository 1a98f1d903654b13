#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/track/BlockText.h"

namespace {

using Cell = std::pair<int, int>;  // column, row from the top

// The blocks a text's face (its quads nearest the viewer) covers, read back from the built mesh.
std::set<Cell> faceCells(const std::string& text) {
    rs::Engine e;
    BlockText& t = e.createGameObject("Text").addComponent<BlockText>();
    t.height = 7;  // one metre a block
    t.SetText(text);
    const rs::MeshRenderer* r = t.gameObject().getComponent<rs::MeshRenderer>();
    std::set<Cell> cells;
    if (!r || !r->mesh) return cells;
    const auto& v = r->mesh->vertices;
    for (size_t q = 0; q + 3 < v.size(); q += 4) {
        if (v[q].position.z != 0.0f) continue;  // the rim behind
        float x0 = v[q].position.x, x1 = x0, y0 = v[q].position.y, y1 = y0;
        for (size_t k = q; k < q + 4; ++k) {
            x0 = std::min(x0, v[k].position.x);
            x1 = std::max(x1, v[k].position.x);
            y0 = std::min(y0, v[k].position.y);
            y1 = std::max(y1, v[k].position.y);
        }
        for (int c = static_cast<int>(std::lround(x0)); c < std::lround(x1); ++c)
            for (int row = static_cast<int>(std::lround(3.5f - y1)); row < std::lround(3.5f - y0); ++row)
                cells.insert({c, row});
    }
    return cells;
}

// Pieces joined by block edges (not corners: a corner reads as a gap at a distance).
int pieces(std::set<Cell> cells) {
    int n = 0;
    while (!cells.empty()) {
        ++n;
        std::vector<Cell> todo{*cells.begin()};
        cells.erase(cells.begin());
        while (!todo.empty()) {
            const auto [c, r] = todo.back();
            todo.pop_back();
            for (const Cell& next : {Cell{c + 1, r}, Cell{c - 1, r}, Cell{c, r + 1}, Cell{c, r - 1}})
                if (cells.erase(next)) todo.push_back(next);
        }
    }
    return n;
}

TEST(BlockText, EveryGateGlyphIsOneSolidStrokeSaveTheDivisionSign) {
    const struct {
        const char* glyph;
        int pieces;
    } cases[] = {{"0", 1}, {"1", 1}, {"2", 1}, {"3", 1}, {"4", 1}, {"5", 1}, {"6", 1}, {"7", 1}, {"8", 1},
                 {"9", 1}, {".", 1}, {"$", 1}, {"+", 1}, {"-", 1}, {"x", 1}, {"\u00F7", 3}};
    for (const auto& c : cases) {
        const std::set<Cell> cells = faceCells(c.glyph);
        EXPECT_FALSE(cells.empty()) << c.glyph;
        EXPECT_EQ(pieces(cells), c.pieces) << c.glyph;
    }
}

// The "$" is an S: turned half a turn it is itself, its upper bowl opens to the right and its
// lower bowl to the left, and the bar shows only above and below it.
TEST(BlockText, TheDollarSignIsAnSWithTheBarsEnds) {
    const std::set<Cell> s = faceCells("$");
    ASSERT_FALSE(s.empty());
    int left = 1 << 20, right = -(1 << 20);
    for (const auto& [c, r] : s) {
        left = std::min(left, c);
        right = std::max(right, c);
    }
    for (const auto& [c, r] : s) EXPECT_TRUE(s.count({left + right - c, 6 - r})) << c << "," << r;
    EXPECT_TRUE(s.count({left, 2}) && !s.count({right, 2})) << "upper bowl open to the right";
    EXPECT_TRUE(s.count({right, 4}) && !s.count({left, 4})) << "lower bowl open to the left";
    const int middle = (left + right) / 2;
    EXPECT_TRUE(s.count({middle, 0}) && s.count({middle, 6})) << "the bar's ends";
    EXPECT_FALSE(s.count({middle, 2}) || s.count({middle, 4})) << "no bar across the bowls";
}

}  // namespace
