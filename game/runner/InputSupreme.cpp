#include "game/runner/InputSupreme.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/core/Screen.h"

void InputSupreme::awake() {
    if (InputSupreme* old = cur.get(); old && old != this) engine().destroyImmediate(old->gameObject());
    cur = rs::Ref<InputSupreme>(this);
    // Pointer positions are device pixels, so the same finger sweep must give the same steering
    // on every screen width. Done once: the statics outlive the surface.
    const int width = engine().system<rs::Screen>().width();
    if (!isChange && width > 0) {
        p2u = p2u * kReferenceWidth / static_cast<float>(width);
        isChange = true;
    }
    isPAuse = false;
}

void InputSupreme::ResetInput() {
    sideDiff = 0.0f;
    if (rs::Engine::hasCurrent()) curPos = rs::Engine::current().system<rs::Input>().pointerPosition();
    lastPos = curPos;
    IsFingerOnHold = false;
}

void InputSupreme::AssignOnFirstClickAction(std::function<void()> action) {
    onFirstClickAction = std::move(action);
    isFirstClickAvailable = static_cast<bool>(onFirstClickAction);
}

void InputSupreme::update() {
    if (!isPAuse) sideDiff = (curPos.x - lastPos.x) * p2u;
    lastPos = curPos;
}

void InputSupreme::onPointerDown(const rs::PointerEventData& e) {
    lastPos = curPos = e.position;
    if (isFirstClickAvailable) {
        isFirstClickAvailable = false;
        // Forget it before running it: the action may arm a new one.
        auto action = std::move(onFirstClickAction);
        onFirstClickAction = nullptr;
        if (action) action();
    }
    IsFingerOnHold = true;
}

void InputSupreme::onDrag(const rs::PointerEventData& e) { curPos = e.position; }

void InputSupreme::onPointerUp(const rs::PointerEventData&) {
    sideDiff = 0.0f;
    IsFingerOnHold = false;
}
