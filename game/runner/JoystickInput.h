#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

// The floating joystick of the house decor mode: the ring appears where the finger lands and
// the knob follows the finger within a radius. `moveDir` is the walk direction on the ground.
class JoystickInput : public rs::PointerHandler {
public:
    inline static rs::Ref<JoystickInput> ins;

    static void describe(rs::FieldList<JoystickInput>& f) {
        f.field("joystickPanel", &JoystickInput::joystickPanel)
            .field("joystickBackground", &JoystickInput::joystickBackground)
            .field("joystickHandle", &JoystickInput::joystickHandle)
            .field("joystick", &JoystickInput::joystick)
            .field("joystickMaxDistance", &JoystickInput::joystickMaxDistance);
    }

    JoystickInput() : rs::PointerHandler(Down | Drag | Up) {}

    bool isClickable = true;
    rs::Ref<rs::RectTransform> joystickPanel;
    rs::Ref<rs::RectTransform> joystickBackground;
    rs::Ref<rs::RectTransform> joystickHandle;
    rs::Ref<rs::GameObject> joystick;
    float joystickMaxDistance = 150.0f;
    rs::Vec3 moveDir{0, 0, 0};

    void SetLockState(bool isLock);

    void awake() override;
    void onEnable() override { showVisuals(false); }
    void onDisable() override { toRest(); }
    void onPointerDown(const rs::PointerEventData& e) override;
    void onDrag(const rs::PointerEventData& e) override;
    void onPointerUp(const rs::PointerEventData&) override { toRest(); }

private:
    void toRest();
    void showVisuals(bool on);
};
