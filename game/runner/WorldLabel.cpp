#include "game/runner/WorldLabel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "game/runner/CameraCon.h"

void WorldLabel::lateUpdate() {
    rs::RectTransform* rect = gameObject().getComponent<rs::RectTransform>();
    // The gameplay camera; searching every object for a camera each frame cost more than the label.
    const rs::Camera* camera = CameraCon::ins && CameraCon::ins->cam ? CameraCon::ins->cam.get() : nullptr;
    if (!camera) camera = engine().findObjectOfType<rs::Camera>();
    if (!rect || !camera || !anchor) return;
    const rs::Vec3 screen = camera->worldToScreenPoint(anchor->transform().position());
    rect->setAnchors({0, 0}, {0, 0});
    rs::Vec2 at = rect->canvasSpace().toCanvas({screen.x, screen.y});
    const rs::Vec3 scale = anchor->transform().localScale();
    transform().setLocalScale(scale);
    // A close or high camera would push the label past the screen's top or sides, or up among the
    // top bar and the panels hanging from it: it stays whole on the screen, below `topMargin`.
    // Below the screen the car is out of sight too, and so is its label.
    if (const rs::Canvas* canvas = rect->canvas()) {
        const rs::Vec4 inset = rs::safeAreaInsets(canvas->rootCanvas());
        const rs::Vec2 size = canvas->rootCanvas().size();
        const rs::Vec2 scaled = rect->sizeDelta * rs::Vec2(scale);
        const float left = inset.x + scaled.x * rect->pivot.x, right = size.x - inset.z - scaled.x * (1 - rect->pivot.x);
        const float top = size.y - inset.w - topMargin - scaled.y * (1 - rect->pivot.y);
        if (left <= right) at.x = std::clamp(at.x, left, right);
        at.y = std::min(at.y, top);
    }
    rect->anchoredPosition = at;
}
