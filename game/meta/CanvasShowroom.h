#pragma once
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/UICanvasPrime.h"

// The house's own screen over the room: the joystick, the first-visit hint, the floating rewarded
// button and the done button that leaves the house.
class CanvasShowroom : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasShowroom";
    static constexpr int kHintShownValue = 2710;

    rs::Ref<rs::GameObject> tutObject;
    rs::Ref<rs::RectTransform> doneButtonRect;
    rs::Ref<rs::RectTransform> buildTextRect;
    rs::Ref<rs::Button> doneButton;
    rs::Ref<rs::RectTransform> handRect;  // the hint's hand, sliding as a finger on the joystick
    static constexpr float kHandSlide = 90.0f;
    static constexpr double kHandSeconds = 0.8;

    static void describe(rs::FieldList<CanvasShowroom>& f);

    void awake() override;
    void start() override;
    void OnOpenCanvas() override;
    void update() override;

    void OnClickDone();

private:
    rs::Vec2 handRootPos_{0, 0};
    rs::Tween handTween_;
};
