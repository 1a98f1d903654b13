#pragma once
#include <string>
#include <vector>

#include <cstddef>  // Image.h uses size_t

#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"

namespace rs {

template <class T>
class FieldList;


enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A line or block of text in its rect. Sizes are canvas units; the text is rasterised at the
// device's pixel size into an image kept until anything that changes its pixels changes.
// Best fit shrinks the font size (down to minFontSize) until the text fits the rect; word wrap
// breaks lines at spaces to the rect's width. Without best fit, text that does not fit overflows.
class Text : public Graphic {
public:
    // Fields content may set.
    static void describe(FieldList<Text>& f);

    std::string text;
    float fontSize = 40.0f;
    bool bold = false;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    Vec4 outlineColor{0, 0, 0, 1};
    float outlineWidth = 0.0f;
    bool bestFit = false;
    float minFontSize = 10.0f;
    bool wordWrap = false;

    void populate(GraphicDraw& draw) override;

    // The last rasterised picture (empty before the first draw or for empty text).
    const Image& raster() const { return raster_; }
    // Font size in canvas units the last raster used (smaller than fontSize after best fit).
    float usedFontSize() const { return usedFontSize_; }

    // Where the glyphs fall in a rect of this layout (local space, outline not included) and the
    // font size best fit leaves, in canvas units; measured without drawing, kept until the text
    // or its rect changes.
    struct Ink {
        Vec2 min{0, 0};
        Vec2 max{0, 0};
        float fontSize = 0.0f;
    };
    Ink ink(Fonts& fonts, const RectLayout& layout, float scaleFactor);

private:
    struct Key {
        std::string text;
        float fontSize, minFontSize, outlineWidth, scaleFactor;
        bool bold, bestFit, wordWrap;
        TextAlignment alignment;
        Vec4 color, outlineColor;
        Vec2 rectPixels;
        bool operator==(const Key&) const = default;
    };
    struct Fit {
        Vec2 pixels{0, 0};  // the block of lines
        float fontSize = 0.0f;
    };
    Key currentKey(float scaleFactor, Vec2 rectPixels) const;
    Fit fit(Fonts& fonts, float scaleFactor, Vec2 rectPixels) const;
    void rasterise(Fonts& fonts, float scaleFactor, Vec2 rectPixels);

    Image raster_;
    Key key_{};
    bool hasKey_ = false;
    float usedFontSize_ = 0.0f;
    int outlinePixels_ = 0;
    Key inkKey_{};
    bool hasInkKey_ = false;
    Fit inkFit_{};
};

}  // namespace rs
