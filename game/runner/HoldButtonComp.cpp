/*
 * Fills a timer while the button is held, drains it while it is not, and raises holdEvent once
 * after it fills. Press and lift only set isHold and scale the button; update does the timing in
 * unscaled time.
 */
#include "game/runner/HoldButtonComp.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "game/core/Timer.h"

void HoldButtonComp::onPointerDown(const rs::PointerEventData&) {
    if (!IsInteractable) return;
    zoom(mulRect);
    isHold = true;
}

void HoldButtonComp::onPointerUp(const rs::PointerEventData&) {
    if (!IsInteractable) return;
    zoom(1.0f / mulRect);
    isHold = false;
}

void HoldButtonComp::zoom(float factor) {
    // Finish the running zoom first, since the factor multiplies the current scale. A lift at 1.06
    // on the way to 1.12 would otherwise settle near 0.95 instead of 1.
    zoomTween.complete();
    if (!buttonRect || factor <= 0.0f) return;
    rs::Transform& t = buttonRect->transform();
    zoomTween = engine()
                    .system<rs::TweenManager>()
                    .scale(t, t.localScale() * factor, kZoomSeconds)
                    .setEase(rs::Ease::OutSine)
                    .setUnscaled();
}

void HoldButtonComp::update() {
    if (!IsInteractable || !isUpdate) return;
    const float dt = static_cast<float>(engine().time().unscaledDeltaTime);
    const float full = std::max(holdTime, 0.0f);
    timer = std::clamp(timer + (isHold ? dt : -dt), 0.0f, full);
    if (filler) filler->fillAmount = full > 0.0f ? timer / full : 1.0f;
    if (timer > full - 0.01f) {
        // Stops further updates, so the event is scheduled only once and a later lift cannot drain
        // the filler.
        isUpdate = false;
        rs::Ref<HoldButtonComp> self(this);
        Timer::ScheduleSupreme(kZoomSeconds, [self] {
            if (self) self->holdEvent.raise();
        });
    }
}

void HoldButtonComp::onDestroy() {
    zoomTween.kill();
    holdEvent = rs::Event<>();
}
