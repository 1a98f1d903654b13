/*
 * Covers the screen with a grid of diamond tiles whose size follows the transition material. Each
 * lateUpdate reads the grid, the coverage and the phase from that material, rebuilds the tiles if
 * the grid has changed, and then scales each tile by TileCoverage. It keeps no animation state of
 * its own, so whatever changes the material drives the transition.
 */
#include "game/core/TransitPattern.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "game/core/CanvasTransit.h"
#include "game/core/GameContent.h"
#include "game/core/Variables.h"

float TransitPattern::TileCoverage(float coverage, float phase, int column, int row, int columns, int rows) {
    // Each tile starts its growth a little later down the screen; the last starts at 0.78 and is
    // full at 1.78. Uncovering runs the same sweep in reverse, so the top clears first.
    const float along = 0.5f * (static_cast<float>(column) / std::max(1, columns - 1) +
                                static_cast<float>(row) / std::max(1, rows - 1));
    // In a 3 by 3 grid the centre tile has along 0.5 and a delay of 0.39, so at coverage 1.0 it is
    // 0.61 grown.
    const float delay = (phase < 0.5f ? along : 1.0f - along) * 0.78f;
    return std::clamp(coverage - delay, 0.0f, 1.0f);
}

void TransitPattern::rebuild(int columns, int rows) {
    for (auto& t : tiles_)
        if (t) engine().destroyImmediate(t->gameObject());
    tiles_.clear();
    columns_ = columns;
    rows_ = rows;
    const auto* content = engine().findSystem<GameContent>();
    const auto diamond = content ? content->assets().find<rs::Image>("Diamond") : nullptr;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            rs::GameObject& o = engine().createGameObject("Tile", &transform());
            auto& rect = o.addComponent<rs::RectTransform>();
            // Rows count down from the top but anchors count up from the bottom: with 4 rows, row
            // 0 spans 0.75 to 1.
            rect.setAnchors({static_cast<float>(c) / columns, 1.0f - static_cast<float>(r + 1) / rows},
                            {static_cast<float>(c + 1) / columns, 1.0f - static_cast<float>(r) / rows});
            rect.sizeDelta = {0, 0};
            auto& image = o.addComponent<rs::UiImage>();
            image.color = color;
            image.raycastTarget = false;
            if (diamond) image.setSprite(diamond.get());
            tiles_.emplace_back(&image);
        }
}

void TransitPattern::lateUpdate() {
    CanvasTransit* t = transit.get();
    if (!t || !t->transitMat) return;
    const rs::Vec4 st = t->transitMat->getVector(Variables::MAIN_TEX_ST);
    const int columns = std::clamp(static_cast<int>(st.x), 1, 64), rows = std::clamp(static_cast<int>(st.y), 1, 64);
    // This keeps tiles_ at columns * rows entries, which the row-by-row index below relies on.
    if (columns != columns_ || rows != rows_) rebuild(columns, rows);
    const float coverage = t->transitMat->getFloat(Variables::FLOAT);
    const float phase = t->transitMat->getFloat(Variables::FLOAT_2);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            rs::UiImage* image = tiles_[r * columns + c].get();
            if (!image) continue;
            // A diamond covers its cell fully at 1.5 times the cell size.
            const float s = 1.5f * TileCoverage(coverage, phase, c, r, columns, rows);
            image->transform().setLocalScale({s, s, 1});
        }
}
