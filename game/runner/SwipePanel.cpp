/*
 * Pointer events only record positions; update turns the movement since the last frame into angle
 * and eases curAngle toward it.
 */
#include "game/runner/SwipePanel.h"

#include <algorithm>

#include "engine/core/Engine.h"

void SwipePanel::update() {
    if (!isDraggable) return;
    angle += (curPos.x - lastPos.x) * kDegreesPerPixel;
    const float dt = static_cast<float>(engine().time().deltaTime);
    // At 60 frames a second this closes about 23% of the gap; the clamp keeps a long frame from
    // overshooting.
    curAngle += (angle - curAngle) * std::clamp(dt * kFollowRate, 0.0f, 1.0f);
    lastPos = curPos;
}

void SwipePanel::onPointerDown(const rs::PointerEventData& e) {
    if (isDraggable) lastPos = curPos = e.position;
}

void SwipePanel::onDrag(const rs::PointerEventData& e) {
    if (isDraggable) curPos = e.position;
}

void SwipePanel::onPointerUp(const rs::PointerEventData& e) {
    if (isDraggable) lastPos = curPos = e.position;
}
