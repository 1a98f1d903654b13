#include "game/runner/WorldLabel.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

void WorldLabel::lateUpdate() {
    rs::RectTransform* rect = gameObject().getComponent<rs::RectTransform>();
    const rs::Camera* camera = engine().findObjectOfType<rs::Camera>();
    if (!rect || !camera || !anchor) return;
    const rs::Vec3 screen = camera->worldToScreenPoint(anchor->transform().position());
    rect->setAnchors({0, 0}, {0, 0});
    rect->anchoredPosition = rect->canvasSpace().toCanvas({screen.x, screen.y});
    transform().setLocalScale(anchor->transform().localScale());
}
