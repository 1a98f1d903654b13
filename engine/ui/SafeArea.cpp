/*
 * Turns the device's safe area, in pixels from the top-left, into anchor fractions of a rect's
 * parent or into insets in canvas units.
 */
#include "engine/ui/SafeArea.h"

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace rs {

void fitToSafeArea(RectTransform& rect) {
    const Screen& screen = rect.engine().system<Screen>();
    const Vec4 safe = screen.safeArea();
    Vec4 parent{0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    if (const GameObject* p = uiParentOf(rect.gameObject()))
        if (const RectTransform* prt = p->getComponent<RectTransform>()) parent = prt->screenRect();
    // A parent without area would divide by zero, so the rect keeps its old anchors.
    if (parent.z <= 0 || parent.w <= 0) return;
    // Screen rows run downwards, anchors upwards.
    rect.anchorMin = {(safe.x - parent.x) / parent.z, 1.0f - (safe.y + safe.w - parent.y) / parent.w};
    // With a parent 1000 high at y 0 and a safe area from y 50 to 950, the anchors run from 0.05
    // to 0.95 vertically.
    rect.anchorMax = {(safe.x + safe.z - parent.x) / parent.z, 1.0f - (safe.y - parent.y) / parent.w};
    rect.anchoredPosition = Vec2(0);
    rect.sizeDelta = Vec2(0);
}

Vec4 safeAreaInsets(const Canvas& canvas) {
    const Screen& screen = canvas.engine().system<Screen>();
    const Vec4 safe = screen.safeArea();
    const float s = canvas.scaleFactor();
    return {safe.x / s, (screen.height() - safe.y - safe.w) / s, (screen.width() - safe.x - safe.z) / s, safe.y / s};
}

}  // namespace rs
