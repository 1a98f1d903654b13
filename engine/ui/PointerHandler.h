#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rs {

class GameObject;

// One pointer event as a handler sees it. Positions and deltas are device pixels, origin top-left.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};          // movement since the previous event of this press
    Vec2 pressPosition{0, 0};  // where the press began
    bool dragging = false;
    GameObject* hit = nullptr;  // the raycast target under the pointer now, if any
};

// Base of components that take pointer events. Each declares the hooks it handles; an event goes to
// the topmost raycast target under the pointer and bubbles up the hierarchy to the first object
// with an active handler for it. Up, drag and end-drag go to the handler that took the press,
// wherever the pointer is by then; a click needs the press and the release on the same handler.
class PointerHandler : public Component {
public:
    enum Hook : unsigned {
        Down = 1u << 0,
        Up = 1u << 1,
        Click = 1u << 2,
        BeginDrag = 1u << 3,
        Drag = 1u << 4,
        EndDrag = 1u << 5,
        Enter = 1u << 6,
        Exit = 1u << 7,
    };

    explicit PointerHandler(unsigned hooks) : hooks_(hooks) {}
    bool handles(unsigned hooks) const { return (hooks_ & hooks) != 0; }

    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    virtual void onPointerClick(const PointerEventData&) {}
    virtual void onBeginDrag(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
    virtual void onEndDrag(const PointerEventData&) {}
    virtual void onPointerEnter(const PointerEventData&) {}
    virtual void onPointerExit(const PointerEventData&) {}

private:
    unsigned hooks_;
};

}  // namespace rs
