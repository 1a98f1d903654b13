#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/RectTransform.h"

namespace rs {

template <class T>
class FieldList;


class Fonts;

// What a graphic needs to add its quads to the frame's draw list: where its rect is, the alpha of
// its canvas groups and the clip of its masks.
struct GraphicDraw {
    DrawList2D& out;
    Fonts& fonts;
    CanvasSpace space;
    RectLayout layout;
    float alpha = 1.0f;
    bool clipped = false;
    Vec4 clip{0, 0, 0, 0};  // device pixels: x, y, width, height

    // A quad given by corners in the rect's local space (top-left, top-right, bottom-right,
    // bottom-left) with their texture coordinates.
    void quad(const std::array<Vec2, 4>& local, const std::array<Vec2, 4>& uv, Vec4 color, const Image* image);
    // An axis-aligned local rect (min, max) with the texture sub-rect (u0, v0 top, u1, v1 bottom).
    void rect(Vec2 min, Vec2 max, Vec4 uvRect, Vec4 color, const Image* image);
};

// Something drawn in its object's rect (its parent's rect when the object has no RectTransform).
// Raycast targets receive the pointer; a transparent one still does, which makes invisible touch
// surfaces.
class Graphic : public Component {
public:
    // Fields content may set.
    static void describe(FieldList<Graphic>& f);

    Vec4 color{1, 1, 1, 1};
    bool raycastTarget = true;

    void setAlpha(float a) { color.a = a; }
    virtual void populate(GraphicDraw& draw) = 0;
};

}  // namespace rs
