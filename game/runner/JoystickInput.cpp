/*
 * Turns a drag into a unit direction on the ground plane and moves the joystick's visuals to
 * match. A press places the background under the finger, drags are measured from that background,
 * and a lift, a lock or a disable returns everything to rest.
 */
#include "game/runner/JoystickInput.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"

void JoystickInput::awake() {
    if (JoystickInput* old = ins.get(); old && old != this) engine().destroyImmediate(old->gameObject());
    ins = rs::Ref<JoystickInput>(this);
    isClickable = true;
}

void JoystickInput::SetLockState(bool isLock) {
    // Clears moveDir as well, so a lock in mid-drag does not leave the last direction standing.
    if (isLock) toRest();
    isClickable = !isLock;
}

void JoystickInput::onPointerDown(const rs::PointerEventData& e) {
    if (!isClickable) return;
    if (joystickPanel && joystickBackground)
        if (auto p = joystickPanel->screenToLocal(e.position)) joystickBackground->anchoredPosition = *p;
    showVisuals(true);
}

void JoystickInput::onDrag(const rs::PointerEventData& e) {
    if (!isClickable || !joystickBackground) return;
    const auto local = joystickBackground->screenToLocal(e.position);
    if (!local) return;
    const rs::Vec2 v = *local;
    const float length = glm::length(v);
    // The direction has length 1 however far the finger is, while the knob stops at the radius:
    // (180, 240) gives (0.6, 0, 0.8) and a knob at (90, 120). Near the centre it is zero, which
    // avoids dividing by a tiny length.
    moveDir = length > 0.00001f ? rs::Vec3(v.x / length, 0.0f, v.y / length) : rs::Vec3(0.0f);
    if (joystickHandle)
        joystickHandle->anchoredPosition = length > joystickMaxDistance ? v * (joystickMaxDistance / length) : v;
}

void JoystickInput::toRest() {
    moveDir = rs::Vec3(0.0f);
    if (joystickHandle) joystickHandle->anchoredPosition = rs::Vec2(0.0f);
    showVisuals(false);
}

void JoystickInput::showVisuals(bool on) {
    // The visuals may be this very object in authoring mistakes; hiding it would disable us.
    if (joystick && joystick.get() != &gameObject()) joystick->setActive(on);
}
