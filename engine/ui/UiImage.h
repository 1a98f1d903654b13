#pragma once
#include <cstddef>  // Image.h uses size_t

#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"

namespace rs {

template <class T>
class FieldList;


// A picture or part of one. `rect` is in image pixels (x, y from the top-left, width, height);
// an empty rect means the whole image. `border` (left, bottom, right, top, in pixels) marks the
// corners a sliced image keeps at their size.
struct Sprite {
    const Image* image = nullptr;
    Vec4 rect{0, 0, 0, 0};
    Vec4 border{0, 0, 0, 0};

    Vec2 pixelSize() const;
    // u0, v0 (top), u1, v1 (bottom).
    Vec4 uvRect() const;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A coloured rect, optionally showing a sprite. Filled images show a fraction of themselves:
// horizontal from the left (fillOrigin 1: the right), vertical from the bottom (1: the top),
// radial from the top, clockwise unless fillClockwise is off.
class UiImage : public Graphic {
public:
    // Fields content may set.
    static void describe(FieldList<UiImage>& f);

    Sprite sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;

    void setSprite(const Image* image) { sprite = Sprite{image, {0, 0, 0, 0}, {0, 0, 0, 0}}; }
    void populate(GraphicDraw& draw) override;

private:
    void drawSliced(GraphicDraw& draw, Vec2 min, Vec2 max, Vec4 uv);
    void drawFilled(GraphicDraw& draw, Vec2 min, Vec2 max, Vec4 uv);
    void drawRadial(GraphicDraw& draw, Vec2 min, Vec2 max, Vec4 uv, float amount);
};

}  // namespace rs
