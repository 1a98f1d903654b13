#pragma once
#include <functional>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"

// The run's full-screen touch surface. Horizontal finger movement becomes a lateral steering
// amount in world units; the state is static so the player controller, the bonus roads and the
// car read it without a reference to the surface.
class InputSupreme : public rs::PointerHandler {
public:
    // World units per pixel on a 1080-pixel-wide screen: a full-width drag is 8.505 units.
    static constexpr float kReferenceP2u = 0.007875f;
    static constexpr float kReferenceWidth = 1080.0f;

    inline static rs::Ref<InputSupreme> cur;
    inline static rs::Vec2 curPos{0, 0};
    inline static rs::Vec2 lastPos{0, 0};
    inline static float sideDiff = 0.0f;
    inline static float p2u = kReferenceP2u;
    inline static bool isChange = false;
    inline static bool isPAuse = false;
    inline static bool IsFingerOnHold = false;

    static void describe(rs::FieldList<InputSupreme>&) {}

    InputSupreme() : rs::PointerHandler(Down | Drag | Up) {}

    std::function<void()> onFirstClickAction;
    bool isFirstClickAvailable = false;

    // The finger travel that steers by `units`, for a bot finger aiming at a lateral position.
    static float PixelsFor(float units) { return p2u > 0.0f ? units / p2u : 0.0f; }

    static void ResetInput();
    static void LockInput(bool isLock) { isPAuse = isLock; }
    // The next pointer-down on the surface runs `action` once.
    void AssignOnFirstClickAction(std::function<void()> action);
    void SwitchRole() { cur = rs::Ref<InputSupreme>(this); }

    void awake() override;
    void update() override;
    void onPointerDown(const rs::PointerEventData& e) override;
    void onDrag(const rs::PointerEventData& e) override;
    void onPointerUp(const rs::PointerEventData& e) override;
};
