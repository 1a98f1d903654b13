/*
 * Turns the device's screen size into the units a canvas lays its content out in. The outermost
 * canvas supplies the reference resolution and the match, so nested canvases share one scale. The
 * UiSystem hands out an order on waking and holds the canvas from enable to disable.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiSystem.h"

namespace rs {

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    // The walk goes on to the top and the last canvas met wins; a disabled one counts as well.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = t->gameObject().getComponent<Canvas>()) root = c;
    return *root;
}

float Canvas::scaleFactorFor(Vec2 screen, Vec2 reference, float matchWidthOrHeight) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    // Blending in log space keeps the factor symmetric: a screen twice as wide and half as high
    // as the reference gives 1 at an even match.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    const float match = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 2160x1920 screen against 1080x1920 gives logs of 1 and 0, so an even match yields 2^0.5,
    // about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const {
    const Canvas& root = rootCanvas();
    const Screen& screen = engine().system<Screen>();
    return scaleFactorFor(Vec2(screen.width(), screen.height()), root.referenceResolution, root.matchWidthOrHeight);
}

Vec2 Canvas::size() const {
    const Screen& screen = engine().system<Screen>();
    return Vec2(screen.width(), screen.height()) / scaleFactor();
}

void Canvas::awake() { order_ = engine().system<UiSystem>().nextCanvasOrder(); }

void Canvas::onEnable() { engine().system<UiSystem>().addCanvas(*this); }

void Canvas::onDisable() {
    if (UiSystem* ui = engine().findSystem<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace rs
