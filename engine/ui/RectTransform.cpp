/*
 * Works out where a UI node's rect lies and converts points between its local space, the canvas
 * and the screen. A layout is found by recursing up to the root and placing each rect within its
 * parent's on the way back. Local coordinates have their origin at the pivot, and `toCanvas`
 * carries them to canvas units. Nothing is cached here, so each query walks the hierarchy again
 * and sees the current fields.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace rs {
namespace {

// Puts the local origin at the pivot and the canvas origin at the lower left corner. A size of
// 1080x1920 with a pivot of 0.5 runs from (-540, -960) to (540, 960), and the translation of (540,
// 960) takes the minimum to (0, 0).
RectLayout rootLayout(Vec2 size, Vec2 pivot) {
    RectLayout l;
    l.min = -pivot * size;
    l.max = (Vec2(1) - pivot) * size;
    l.toCanvas = Mat3(1.0f);
    l.toCanvas[2] = glm::vec3(pivot * size, 1.0f);
    return l;
}

Vec2 apply(const Mat3& m, Vec2 p) { return Vec2(m * glm::vec3(p, 1.0f)); }

std::array<Vec2, 4> localCorners(const RectLayout& l) {
    return {Vec2{l.min.x, l.max.y}, Vec2{l.max.x, l.max.y}, Vec2{l.max.x, l.min.y}, Vec2{l.min.x, l.min.y}};
}

// The result is the lowest x and y, then the width and height. For screen points, whose y runs
// down, that corner is the top left.
Vec4 bounds(const std::array<Vec2, 4>& c) {
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

// Objects with neither component are passed over, so a plain grouping node does not break the
// chain of rects.
const GameObject* uiParentOf(const GameObject& node) {
    for (const Transform* t = node.transform().parent(); t; t = t->parent()) {
        const GameObject& o = t->gameObject();
        if (o.getComponent<RectTransform>() || o.getComponent<Canvas>()) return &o;
    }
    return nullptr;
}

RectLayout layoutOf(const GameObject& node) {
    const RectTransform* rt = node.getComponent<RectTransform>();
    const GameObject* parent = uiParentOf(node);
    if (!parent) {
        const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
        // A root canvas fills the screen: of its own RectTransform only the pivot is used, not the
        // anchors or the size.
        if (const Canvas* c = node.getComponent<Canvas>()) return rootLayout(c->size(), pivot);
        // Outside any canvas: lay out against the device at one unit per pixel.
        const Screen& s = node.engine().system<Screen>();
        const RectLayout device = rootLayout(Vec2(s.width(), s.height()), Vec2(0));
        return rt ? RectTransform::place(device, *rt) : device;
    }
    const RectLayout p = layoutOf(*parent);
    // A node without a RectTransform shares its parent's rect. A nested canvas gets no special
    // case and is placed like any other child.
    return rt ? RectTransform::place(p, *rt) : p;
}

CanvasSpace canvasSpaceOf(const GameObject& node) {
    CanvasSpace space;
    space.screenHeight = static_cast<float>(node.engine().system<Screen>().height());
    // Without a canvas the scale factor keeps its default.
    if (const Canvas* c = node.getComponentInParent<Canvas>()) space.scaleFactor = c->scaleFactor();
    return space;
}

Vec2 localToScreen(const RectLayout& layout, const CanvasSpace& space, Vec2 local) {
    return space.toScreen(apply(layout.toCanvas, local));
}

RectLayout RectTransform::place(const RectLayout& parent, const RectTransform& child) {
    const Vec2 parentSize = parent.size();
    const Vec2 anchorLow = parent.min + child.anchorMin * parentSize;
    const Vec2 anchorHigh = parent.min + child.anchorMax * parentSize;
    // The anchors give a span of the parent and sizeDelta is added to it. In a parent 1000 wide,
    // anchors at 0.25 and 0.75 span 500, and a sizeDelta of 20 makes the rect 520 wide. With a
    // pivot of 0.5 and no offset, the pivot lands 500 from the parent's lower edge.
    const Vec2 size = anchorHigh - anchorLow + child.sizeDelta;
    const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * child.pivot + child.anchoredPosition;

    const Transform& t = child.transform();
    const glm::mat3 rotation = glm::mat3_cast(t.localRotation());
    const Vec2 scale(t.localScale());
    Mat3 local(1.0f);
    // The rotation's action on the screen plane, then the scale, about the pivot.
    local[0] = glm::vec3(Vec2(rotation[0]) * scale.x, 0.0f);
    local[1] = glm::vec3(Vec2(rotation[1]) * scale.y, 0.0f);
    // The child's local origin is its pivot, so using the pivot's place as the translation keeps
    // that point fixed under rotation and scale.
    local[2] = glm::vec3(pivotAt, 1.0f);

    RectLayout l;
    l.min = -child.pivot * size;
    l.max = (Vec2(1) - child.pivot) * size;
    // The order matters: a point goes through the child's matrix first and then through the
    // parent's.
    l.toCanvas = parent.toCanvas * local;
    return l;
}

void RectTransform::stretchToParent() {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    anchoredPosition = Vec2(0);
    sizeDelta = Vec2(0);
}

void RectTransform::setOffsetMin(Vec2 v) {
    const Vec2 delta = v - offsetMin();
    // Moves the lower edge and holds the upper one. With a delta of 10 and a pivot of 0.5 the size
    // shrinks by 10 and the pivot moves by 5, so the lower edge moves by 10 and the upper by 0.
    sizeDelta -= delta;
    anchoredPosition += delta * (Vec2(1) - pivot);
}

void RectTransform::setOffsetMax(Vec2 v) {
    const Vec2 delta = v - offsetMax();
    sizeDelta += delta;
    // The counterpart of setOffsetMin: the pivot's share of the growth is added to the position,
    // which keeps the lower edge where it was.
    anchoredPosition += delta * pivot;
}

RectLayout RectTransform::layout() const { return layoutOf(gameObject()); }

Vec4 RectTransform::rect() const {
    const RectLayout l = layout();
    return {l.min.x, l.min.y, l.max.x - l.min.x, l.max.y - l.min.y};
}

void RectTransform::setSize(Vec2 size) {
    const Vec2 current = layout().size();
    // The span of the anchors does not change, so adding the difference is enough: at a width of
    // 960 with a sizeDelta of -40, asking for 500 gives -500. The position is left alone, so the
    // rect grows or shrinks about its pivot.
    sizeDelta += size - current;
}

std::array<Vec2, 4> RectTransform::canvasCorners() const {
    const RectLayout l = layout();
    std::array<Vec2, 4> c = localCorners(l);
    for (Vec2& p : c) p = apply(l.toCanvas, p);
    return c;
}

std::array<Vec2, 4> RectTransform::screenCorners() const {
    const CanvasSpace space = canvasSpace();
    std::array<Vec2, 4> c = canvasCorners();
    for (Vec2& p : c) p = space.toScreen(p);
    return c;
}

Vec4 RectTransform::canvasRect() const { return bounds(canvasCorners()); }
Vec4 RectTransform::screenRect() const { return bounds(screenCorners()); }

std::optional<Vec2> RectTransform::screenToLocal(Vec2 screenPoint) const {
    const RectLayout l = layout();
    // A rect scaled to zero cannot be inverted; callers get no point instead of infinities.
    if (std::abs(glm::determinant(l.toCanvas)) < 1e-12f) return std::nullopt;
    return apply(glm::inverse(l.toCanvas), canvasSpace().toCanvas(screenPoint));
}

Vec2 RectTransform::localToScreen(Vec2 localPoint) const {
    // The `rs::` is needed, as the member of the same name would hide the free function.
    return rs::localToScreen(layout(), canvasSpace(), localPoint);
}

bool RectTransform::containsScreenPoint(Vec2 screenPoint) const {
    const RectLayout l = layout();
    const std::optional<Vec2> p = screenToLocal(screenPoint);
    // Testing in local space keeps the answer exact for a rotated rect, unlike its screen bounds.
    // Points on the edges count as inside, and a rect with no inverse contains none.
    return p && p->x >= l.min.x && p->x <= l.max.x && p->y >= l.min.y && p->y <= l.max.y;
}

Canvas* RectTransform::canvas() const { return gameObject().getComponentInParent<Canvas>(); }

CanvasSpace RectTransform::canvasSpace() const { return canvasSpaceOf(gameObject()); }

RectTransform& createRect(Engine& engine, std::string name, Transform* parent) {
    GameObject& o = engine.createGameObject(std::move(name), parent);
    return o.addComponent<RectTransform>();
}

}  // namespace rs
