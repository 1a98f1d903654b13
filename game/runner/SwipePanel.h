#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerHandler.h"

// A surface that turns horizontal swipes into an angle (degrees), with a smoothed follower
// `curAngle` for whatever the swipe spins. A swipe to the right turns negative.
class SwipePanel : public rs::PointerHandler {
public:
    inline static rs::Vec2 curPos{0, 0};
    inline static rs::Vec2 lastPos{0, 0};

    static constexpr float kDegreesPerPixel = -0.12f;
    static constexpr float kFollowRate = 13.92f;

    static void describe(rs::FieldList<SwipePanel>& f) { f.field("isDraggable", &SwipePanel::isDraggable); }

    SwipePanel() : rs::PointerHandler(Down | Drag | Up) {}

    bool isDraggable = false;
    float angle = 0.0f;
    float curAngle = 0.0f;

    void Enable(bool isOn) { isDraggable = isOn; }

    void update() override;
    void onPointerDown(const rs::PointerEventData& e) override;
    void onDrag(const rs::PointerEventData& e) override;
    void onPointerUp(const rs::PointerEventData& e) override;
};
