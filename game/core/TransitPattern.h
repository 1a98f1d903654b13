#pragma once
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/ui/UiImage.h"

class CanvasTransit;

// Draws the transition material as a grid of diamonds: "_MainTex_ST" gives the grid, "_Float"
// how far the cover has swept (0 none, 1.78 all) and "_Float2" the phase (0 covering from the
// top, 1 uncovering towards the bottom).
class TransitPattern : public rs::Component {
public:
    rs::Ref<CanvasTransit> transit;
    rs::Vec4 color{0.16f, 0.18f, 0.32f, 1};

    static void describe(rs::FieldList<TransitPattern>& f) {
        f.field("transit", &TransitPattern::transit).field("color", &TransitPattern::color);
    }

    void lateUpdate() override;
    // How much of a tile at (column, row) is drawn, 0 to 1.
    static float TileCoverage(float coverage, float phase, int column, int row, int columns, int rows);

private:
    void rebuild(int columns, int rows);
    std::vector<rs::Ref<rs::UiImage>> tiles_;
    int columns_ = 0, rows_ = 0;
};
