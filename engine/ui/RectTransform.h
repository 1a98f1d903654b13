#pragma once
#include <array>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rs {

template <class T>
class FieldList;


class Canvas;
class Engine;
class GameObject;
class Transform;

using Mat3 = glm::mat3;

// Where one rectangle sits: its corners relative to its pivot, and the map from that local space
// to canvas units (origin bottom-left, +Y up).
struct RectLayout {
    Mat3 toCanvas{1.0f};
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 size() const { return max - min; }
};

// Canvas units to device pixels (origin top-left, +Y down).
struct CanvasSpace {
    float scaleFactor = 1.0f;
    float screenHeight = 0.0f;
    Vec2 toScreen(Vec2 canvasPoint) const {
        return {canvasPoint.x * scaleFactor, screenHeight - canvasPoint.y * scaleFactor};
    }
    Vec2 toCanvas(Vec2 screenPoint) const {
        return {screenPoint.x / scaleFactor, (screenHeight - screenPoint.y) / scaleFactor};
    }
};

// The rectangle of an interface object, placed inside its parent's rectangle (the nearest
// ancestor with a RectTransform or a Canvas): anchors are fractions of the parent, the pivot a
// fraction of this rect, the anchored position moves the pivot from the anchors' reference point.
// The Transform's local scale and z rotation turn the rect about its pivot; its local position
// is not used. A root canvas's rect always fills the device.
class RectTransform : public Component {
public:
    // Fields content may set.
    static void describe(FieldList<RectTransform>& f);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretch over the whole parent with no margins.
    void stretchToParent();

    // Edges relative to the anchors: lower-left and upper-right.
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1) - pivot); }
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);

    RectLayout layout() const;
    // Local rect relative to the pivot: x, y, width, height in canvas units.
    Vec4 rect() const;
    Vec2 size() const { return layout().size(); }
    // Sets sizeDelta so the rect gets this size with the present anchors.
    void setSize(Vec2 size);

    // Corners top-left, top-right, bottom-right, bottom-left.
    std::array<Vec2, 4> canvasCorners() const;
    std::array<Vec2, 4> screenCorners() const;
    // Axis-aligned bounds: x, y, width, height; canvas units (origin bottom-left) or device pixels
    // (origin top-left).
    Vec4 canvasRect() const;
    Vec4 screenRect() const;

    // A device-pixel point in this rect's local space (relative to the pivot); empty when the
    // rect is scaled to nothing.
    std::optional<Vec2> screenToLocal(Vec2 screenPoint) const;
    Vec2 localToScreen(Vec2 localPoint) const;
    bool containsScreenPoint(Vec2 screenPoint) const;

    // The nearest canvas at or above this object, or null.
    Canvas* canvas() const;
    CanvasSpace canvasSpace() const;

    // The layout of a child placed in `parent`.
    static RectLayout place(const RectLayout& parent, const RectTransform& child);
};

// Layout of any interface node: its RectTransform's, a root canvas's, or its parent's when it has
// neither.
RectLayout layoutOf(const GameObject& node);
// The nearest ancestor (not the node itself) that has a RectTransform or a Canvas.
const GameObject* uiParentOf(const GameObject& node);
CanvasSpace canvasSpaceOf(const GameObject& node);
// Polygon corners in local space through the layout to device pixels.
Vec2 localToScreen(const RectLayout& layout, const CanvasSpace& space, Vec2 local);

// A new object with a RectTransform under `parent` (which may be null).
RectTransform& createRect(Engine& engine, std::string name, Transform* parent = nullptr);

}  // namespace rs
