/*
 * Each late update projects the anchor's world position to the screen, then into canvas space, and
 * places the rect there.
 */
#include "game/runner/WorldLabel.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/runner/CameraCon.h"

void WorldLabel::lateUpdate() {
    rs::RectTransform* rect = gameObject().getComponent<rs::RectTransform>();
    // The gameplay camera; searching every object for a camera each frame cost more than the label.
    const rs::Camera* camera = CameraCon::ins && CameraCon::ins->cam ? CameraCon::ins->cam.get() : nullptr;
    // Fallback for when the camera rig has no camera to offer.
    if (!camera) camera = engine().findObjectOfType<rs::Camera>();
    if (!rect || !camera || !anchor) return;
    const rs::Vec3 screen = camera->worldToScreenPoint(anchor->transform().position());
    // Both anchors sit at the parent's zero corner, so the anchored position is measured from
    // there and not from its middle.
    rect->setAnchors({0, 0}, {0, 0});
    rect->anchoredPosition = rect->canvasSpace().toCanvas({screen.x, screen.y});
    transform().setLocalScale(anchor->transform().localScale());
}
