#pragma once
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

class CanvasPaintColor;
class SwipePanel;

// A paint blob (or the mixing box): dragged by the finger, dropped on the box to mix in.
class ColorBox : public rs::PointerHandler {
public:
    static constexpr float kMergeDistance = 72.0f;
    static constexpr float kBackMin = 420.0f;
    static constexpr float kBackMax = 720.0f;
    static constexpr float kBackSeconds = 0.42f;

    ColorBox() : rs::PointerHandler(Down | Drag | Up) {}

    rs::Ref<CanvasPaintColor> canvasPaintColor;
    rs::Ref<rs::RectTransform> parentRect, rect;
    rs::Ref<rs::UiImage> image;
    int sprayBottleType = 0;
    bool IsDragable = true;
    bool IsBackPos = true;
    bool IsVisible = true;
    rs::Vec2 offset{0, 0}, dragPos{0, 0};
    rs::Vec2 RootPos{0, 0};
    bool isDragged = false;

    static void describe(rs::FieldList<ColorBox>& f);

    // Unset, the blob's own rectangle and image, measured in its parent's rectangle.
    void awake() override;
    void start() override;
    void onPointerDown(const rs::PointerEventData& e) override;
    void onDrag(const rs::PointerEventData& e) override;
    void onPointerUp(const rs::PointerEventData& e) override;

    void Show(bool isOn);
    void MoveTo(rs::Vec2 pos, float seconds);
    // Seconds to snap back over a distance.
    static float BackSeconds(float distance);

private:
    rs::Vec2 inParent(rs::Vec2 screen) const;
    rs::Tween backTween_;
};

// The paint station's screen: one blob per spray bottle collected on the level; blobs dropped on
// the mixing box mix their colours, and the paint button paints the car with the mix.
class CanvasPaintColor : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasPaintColor";
    static constexpr float kGapSeconds = 0.32f;
    static constexpr float kExitDelay = 1.32f;

    std::vector<rs::Ref<ColorBox>> colorBoxList;
    std::vector<rs::Vec2> boxPosList;
    rs::Ref<ColorBox> pickBox;
    bool isChangeble = false;
    bool isFirstAddPaint = true;
    rs::Ref<SwipePanel> swipePanel;
    rs::Ref<rs::GameObject> paintButtonObject;
    rs::Ref<rs::Button> paintButton;
    rs::Ref<rs::GameObject> helpObject;     // how to mix, when there are blobs to drag
    rs::Ref<rs::GameObject> noPaintObject;  // what the screen says when no bottle was picked up

    static void describe(rs::FieldList<CanvasPaintColor>& f);

    void awake() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void OnCLickPaint();
    void MergeColor(ColorBox& first);
    rs::Vec4 Mix() const;

private:
    void centreRow(size_t shown);

    std::vector<rs::Vec2> authoredSlots_;
    bool levelTextWasShown_ = false;  // the top bar's level caption, hidden while the banner is up
};
