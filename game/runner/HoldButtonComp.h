#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

// A button that must be held: the filler grows while the finger is down and shrinks while it is
// up; once full, the button fires holdEvent shortly after and stays finished.
class HoldButtonComp : public rs::PointerHandler {
public:
    static void describe(rs::FieldList<HoldButtonComp>& f) {
        f.field("IsInteractable", &HoldButtonComp::IsInteractable)
            .field("holdTime", &HoldButtonComp::holdTime)
            .field("mulRect", &HoldButtonComp::mulRect)
            .field("filler", &HoldButtonComp::filler)
            .field("buttonRect", &HoldButtonComp::buttonRect);
    }

    // Seconds of the swell and of the pause between full and firing; real time.
    static constexpr float kZoomSeconds = 0.18f;

    HoldButtonComp() : rs::PointerHandler(Down | Up) {}

    bool IsInteractable = true;
    rs::Event<> holdEvent;
    float holdTime = 0.92f;
    float timer = 0.0f;
    float mulRect = 1.12f;
    rs::Ref<rs::UiImage> filler;
    rs::Ref<rs::RectTransform> buttonRect;
    bool isHold = false;
    bool isUpdate = true;

    void update() override;
    void onDestroy() override;
    void onPointerDown(const rs::PointerEventData&) override;
    void onPointerUp(const rs::PointerEventData&) override;

private:
    void zoom(float factor);

    rs::Tween zoomTween;
};
