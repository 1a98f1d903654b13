#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

// An interface element that follows the finger and, when let go, slides back to where it rests.
class DragSupreme : public rs::PointerHandler {
public:
    static void describe(rs::FieldList<DragSupreme>& f) {
        f.field("parentRect", &DragSupreme::parentRect)
            .field("rect", &DragSupreme::rect)
            .field("isBackPos", &DragSupreme::isBackPos);
    }

    DragSupreme() : rs::PointerHandler(Down | Drag | Up) {}

    rs::Ref<rs::RectTransform> parentRect;
    rs::Ref<rs::RectTransform> rect;
    bool IsDragable = false;
    bool isBackPos = true;
    rs::Event<> dragEvent;
    rs::Event<> onClickEvent;
    rs::Vec2 offset{0, 0};
    rs::Vec2 rootPos{0, 0};
    rs::Vec2 dragPos{0, 0};

    // Seconds the slide back takes from `distance` canvas units away.
    static float BackDuration(float distance);

    void start() override;
    void onDestroy() override { backTween.kill(); }
    void onPointerDown(const rs::PointerEventData& e) override;
    void onDrag(const rs::PointerEventData& e) override;
    void onPointerUp(const rs::PointerEventData&) override;

private:
    rs::Tween backTween;
};
