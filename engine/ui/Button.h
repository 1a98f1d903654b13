#pragma once
#include "engine/core/Event.h"
#include "engine/ui/PointerHandler.h"

namespace rs {

template <class T>
class FieldList;


// A pressable widget: shrinks a little while held and raises onClick when released over itself.
class Button : public PointerHandler {
public:
    // Fields content may set.
    static void describe(FieldList<Button>& f);

    Button() : PointerHandler(Down | Up | Click) {}

    Event<> onClick;
    bool interactable = true;
    float pressedScale = 0.95f;

    bool pressed() const { return pressed_; }

    void onPointerDown(const PointerEventData&) override;
    void onPointerUp(const PointerEventData&) override;
    void onPointerClick(const PointerEventData&) override;
    void onDisable() override { release(); }

private:
    void release();

    bool pressed_ = false;
    Vec3 restScale_{1, 1, 1};
};

}  // namespace rs
