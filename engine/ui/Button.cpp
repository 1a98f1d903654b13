/*
 * Shrinks the button between press and release; pointer-up and disabling both go through
 * release(), which puts back the scale saved at the press.
 */
#include "engine/ui/Button.h"

#include "engine/core/Transform.h"

namespace rs {

void Button::onPointerDown(const PointerEventData&) {
    if (!interactable || pressed_) return;
    pressed_ = true;
    // Read at each press, so a scale set since the last one is kept.
    restScale_ = transform().localScale();
    transform().setLocalScale({restScale_.x * pressedScale, restScale_.y * pressedScale, restScale_.z});
}

void Button::onPointerUp(const PointerEventData&) { release(); }

void Button::onPointerClick(const PointerEventData&) {
    if (interactable) onClick.raise();
}

void Button::release() {
    if (!pressed_) return;
    pressed_ = false;
    transform().setLocalScale(restScale_);
}

}  // namespace rs
