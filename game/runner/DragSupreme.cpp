/*
 * Drags an interface element with the finger and tweens it back to the position recorded in start.
 * A press stores the gap between element and finger, each drag adds that gap to the finger's place
 * in parentRect, and the lift starts the slide back if isBackPos is set. Nothing responds until
 * start sets IsDragable.
 */
#include "game/runner/DragSupreme.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

// The clamp keeps the time between 0.245 and 0.42 seconds: 100 units count as 420, and 600 units
// take 0.35.
float DragSupreme::BackDuration(float distance) { return 0.42f * std::clamp(distance, 420.0f, 720.0f) / 720.0f; }

void DragSupreme::start() {
    if (rect) rootPos = rect->anchoredPosition;
    IsDragable = true;
}

void DragSupreme::onPointerDown(const rs::PointerEventData& e) {
    if (!IsDragable || !rect || !parentRect) return;
    // A slide still under way would pull the element out from under the finger.
    backTween.kill();
    // Keeps the element from jumping to the finger: with the element at (100, 50) and a press at
    // (90, 40), the offset is (10, 10).
    if (auto p = parentRect->screenToLocal(e.position)) offset = rect->anchoredPosition - *p;
    onClickEvent.raise();
}

void DragSupreme::onDrag(const rs::PointerEventData& e) {
    if (!IsDragable || !rect || !parentRect) return;
    dragEvent.raise();
    if (!rect || !parentRect) return;  // a listener may have removed the element
    if (auto p = parentRect->screenToLocal(e.position)) {
        dragPos = *p;
        rect->anchoredPosition = dragPos + offset;
    }
}

void DragSupreme::onPointerUp(const rs::PointerEventData&) {
    if (!IsDragable || !isBackPos || !rect) return;
    backTween.kill();
    const rs::Vec2 from = rect->anchoredPosition;
    rs::Ref<rs::RectTransform> target = rect;
    backTween = engine()
                    .system<rs::TweenManager>()
                    .fromTo<rs::Vec2>(from, rootPos, BackDuration(glm::distance(from, rootPos)),
                                      [target](rs::Vec2 p) {
                                          if (target) target->anchoredPosition = p;
                                      })
                    .setEase(rs::Ease::OutSine)
                    .setLink(rect->gameObject());
}
