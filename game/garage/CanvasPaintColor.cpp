/*
 * Turns the spray bottles counted on the map into draggable blobs, mixes the dropped ones into a
 * single colour and paints the car with it. OnOpenCanvas fills the row, ColorBox follows the
 * finger, and a drop near the mixing box calls MergeColor, which updates the mix and closes the
 * gap. The mix is stored nowhere but in the colour of pickBox's image, where Mix reads it for
 * OnCLickPaint. awake has to run before the first opening, since it links the boxes to the screen
 * and records the authored slots that centreRow works from.
 */
#include "game/garage/CanvasPaintColor.h"

#include "game/garage/PaintMix.h"

#include "game/meta/CanvasFloatingCurrency.h"
#include "game/screens/CanvasGamePlay.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/core/Timer.h"
#include "game/core/UIManager.h"
#include "game/runner/MapInstance.h"
#include "game/runner/SwipePanel.h"
#include "game/track/PaintTheFuckingCar.h"

void ColorBox::describe(rs::FieldList<ColorBox>& f) {
    f.field("canvasPaintColor", &ColorBox::canvasPaintColor)
        .field("parentRect", &ColorBox::parentRect)
        .field("rect", &ColorBox::rect)
        .field("image", &ColorBox::image)
        .field("sprayBottleType", &ColorBox::sprayBottleType)
        .field("IsDragable", &ColorBox::IsDragable)
        .field("IsBackPos", &ColorBox::IsBackPos);
}

void ColorBox::awake() {
    if (!rect) rect = rs::Ref<rs::RectTransform>(gameObject().getComponent<rs::RectTransform>());
    if (!image) image = rs::Ref<rs::UiImage>(gameObject().getComponent<rs::UiImage>());
    if (!parentRect)
        if (rs::Transform* parent = transform().parent())
            parentRect = rs::Ref<rs::RectTransform>(parent->gameObject().getComponent<rs::RectTransform>());
}

// The place to snap back to until the screen assigns a slot; OnOpenCanvas and MergeColor overwrite
// it for blobs in the row.
void ColorBox::start() {
    if (rect) RootPos = rect->anchoredPosition;
}

// Without a parent rectangle the screen point is used unchanged; a point that cannot be converted
// becomes the parent's origin.
rs::Vec2 ColorBox::inParent(rs::Vec2 screen) const {
    if (!parentRect) return screen;
    const auto local = parentRect->screenToLocal(screen);
    return local ? *local : rs::Vec2(0, 0);
}

void ColorBox::onPointerDown(const rs::PointerEventData& e) {
    if (!IsDragable || !rect) return;
    // A snap-back still running would pull the blob away from the finger.
    backTween_.kill();
    // Moved last among its siblings, so it is drawn over them. Slots follow colorBoxList, not the
    // sibling order, so the row is unaffected.
    if (rs::Transform* parent = transform().parent()) transform().setSiblingIndex(parent->childCount() - 1);
    // Keeps the blob from jumping its centre to the finger. A blob at (100, 50) grabbed at (110,
    // 40) gets the offset (-10, 10); with the finger at (200, 40) it stands at (190, 50).
    offset = rect->anchoredPosition - inParent(e.position);
    isDragged = false;
}

void ColorBox::onDrag(const rs::PointerEventData& e) {
    if (!IsDragable || !rect) return;
    isDragged = true;
    dragPos = inParent(e.position);
    rect->anchoredPosition = dragPos + offset;
}

void ColorBox::onPointerUp(const rs::PointerEventData&) {
    if (!IsDragable || !rect) return;
    CanvasPaintColor* screen = canvasPaintColor.get();
    // Anchored positions are compared directly, which needs the blob and the mixing box to share a
    // parent and anchors. The mixing box is a ColorBox too, at distance 0 from itself, so it
    // relies on IsDragable being off.
    if (screen && screen->pickBox && screen->pickBox->rect &&
        glm::distance(rect->anchoredPosition, screen->pickBox->rect->anchoredPosition) < kMergeDistance) {
        screen->MergeColor(*this);
        // A merged blob is hidden, so it skips the snap-back.
        return;
    }
    if (IsBackPos) {
        const float d = glm::distance(rect->anchoredPosition, RootPos);
        MoveTo(RootPos, BackSeconds(d));
    }
}

// The distance is clamped to 420..720 before scaling, so short returns do not snap instantly and
// long ones do not drag on: 100 units take 0.245 seconds, 600 take 0.35, and 720 or more take
// 0.42.
float ColorBox::BackSeconds(float distance) { return kBackSeconds * std::clamp(distance, kBackMin, kBackMax) / kBackMax; }

// Only the rectangle moves; a caller giving the blob a new home must set RootPos as well.
void ColorBox::MoveTo(rs::Vec2 pos, float seconds) {
    backTween_.kill();
    if (!rect) return;
    rs::Ref<rs::RectTransform> r(rect.get());
    backTween_ = engine()
                     .system<rs::TweenManager>()
                     .fromTo<rs::Vec2>(rect->anchoredPosition, pos, seconds, [r](rs::Vec2 v) {
                         if (r) r->anchoredPosition = v;
                     })
                     .setEase(rs::Ease::OutSine)
                     .setLink(gameObject());
}

void ColorBox::Show(bool isOn) {
    // Kept in step with the object's active state, because MergeColor counts and places blobs by
    // this flag.
    IsVisible = isOn;
    gameObject().setActive(isOn);
}

// --- The screen ------------------------------------------------------------------------------

void CanvasPaintColor::describe(rs::FieldList<CanvasPaintColor>& f) {
    f.inherit<UICanvasPrime>()
        .field("colorBoxList", &CanvasPaintColor::colorBoxList)
        .field("pickBox", &CanvasPaintColor::pickBox)
        .field("swipePanel", &CanvasPaintColor::swipePanel)
        .field("paintButtonObject", &CanvasPaintColor::paintButtonObject)
        .field("paintButton", &CanvasPaintColor::paintButton)
        .field("helpObject", &CanvasPaintColor::helpObject)
        .field("noPaintObject", &CanvasPaintColor::noPaintObject);
}

void CanvasPaintColor::awake() {
    rs::Ref<CanvasPaintColor> self(this);
    for (auto& box : colorBoxList)
        if (box) box->canvasPaintColor = self;
    if (pickBox) pickBox->canvasPaintColor = self;
    if (paintButton) paintButton->onClick.subscribe([self] {
        if (self) self->OnCLickPaint();
    });
    // A missing box still adds an entry, so slot indices stay matched to colorBoxList.
    for (auto& box : colorBoxList) authoredSlots_.push_back(box && box->rect ? box->rect->anchoredPosition : rs::Vec2(0));
}

// The slots as authored, the first `shown` of them moved to stand centred on the row: a few blobs
// sit in the middle of the screen, not against its left edge.
void CanvasPaintColor::centreRow(size_t shown) {
    // Always starts from the authored slots, so repeated calls do not build up a shift. With slots
    // at x = 0, 100, 200, 300 and 400 and two blobs, the middle is 200 and they stand at 150 and
    // 250. The step comes from the first two slots, so even spacing is assumed.
    boxPosList = authoredSlots_;
    if (shown == 0 || authoredSlots_.size() < 2) return;
    const rs::Vec2 step = authoredSlots_[1] - authoredSlots_[0];
    const rs::Vec2 middle = (authoredSlots_.front() + authoredSlots_.back()) * 0.5f;
    for (size_t i = 0; i < shown && i < boxPosList.size(); ++i)
        boxPosList[i] = middle + step * (static_cast<float>(i) - (static_cast<float>(shown) - 1) * 0.5f);
}

void CanvasPaintColor::OnCloseCanvas() {
    if (levelTextWasShown_) CanvasFloatingCurrency::ShowLevelText(true);
    if (CanvasGamePlay* hud = CanvasGamePlay::cur.get()) hud->EnableCarValue(true);
}

void CanvasPaintColor::OnOpenCanvas() {
    levelTextWasShown_ = CanvasFloatingCurrency::ShowLevelText(false);
    // The camera is close on the car: its value label would stand over the banner, as in a garage.
    if (CanvasGamePlay* hud = CanvasGamePlay::cur.get()) hud->EnableCarValue(false);
    const AssetHolder* assets = AssetHolder::ins.get();
    // A type outside the colour list, or missing assets, gives white.
    auto colorOf = [assets](int type) {
        return assets && type >= 0 && type < static_cast<int>(assets->sprayColors.size()) ? assets->sprayColors[type] : rs::Vec4(1);
    };
    // Counts the filled slots across the types. Two bottles of type 0 and one of type 2 fill slots
    // 0, 1 and 2; bottles beyond the number of boxes get no blob.
    size_t slot = 0;
    if (const MapInstance* map = MapInstance::Cur.get())
        for (int type = 0; type < 3; ++type) {
            const auto it = map->sprayBottleDict.find(type);
            if (it == map->sprayBottleDict.end()) continue;
            for (int k = 0; k < it->second && slot < colorBoxList.size(); ++k, ++slot)
                if (ColorBox* box = colorBoxList[slot].get()) {
                    box->sprayBottleType = type;
                    if (box->image) box->image->color = colorOf(type);
                    box->Show(true);
                }
        }
    // Boxes left over from an earlier opening with more bottles are hidden.
    for (size_t i = slot; i < colorBoxList.size(); ++i)
        if (colorBoxList[i]) colorBoxList[i]->Show(false);
    for (auto& box : colorBoxList)
        if (box && box->IsVisible && box->image) box->image->color = colorOf(box->sprayBottleType);
    // The mix starts as the car's own colour, so pressing paint without merging anything leaves
    // that colour.
    if (pickBox && pickBox->image)
        if (const Car* car = Car::cur.get()) pickBox->image->color = car->curColor;
    centreRow(slot);
    for (size_t i = 0; i < slot && i < boxPosList.size(); ++i)
        if (ColorBox* box = colorBoxList[i].get(); box && box->rect) {
            box->rect->anchoredPosition = boxPosList[i];
            // The home moves together with the blob; otherwise a missed drop would send it back to
            // its old place.
            box->RootPos = boxPosList[i];
        }
    // Without a bottle there is nothing to drag: the screen says so, and the paint button keeps
    // the car's own colour.
    if (helpObject) helpObject->setActive(slot > 0);
    if (noPaintObject) noPaintObject->setActive(slot == 0);
    isChangeble = true;
    if (paintButtonObject) paintButtonObject->setActive(true);
    if (swipePanel) swipePanel->Enable(true);
}

rs::Vec4 CanvasPaintColor::Mix() const {
    return pickBox && pickBox->image ? pickBox->image->color : rs::Vec4(1);
}

void CanvasPaintColor::MergeColor(ColorBox& first) {
    if (pickBox && pickBox->image && first.image) {
        const rs::Vec4 add = first.image->color;
        rs::Vec4& mix = pickBox->image->color;
        // The first blob replaces the starting colour, which is the car's and not a chosen paint;
        // later blobs mix with what is there.
        mix = isFirstAddPaint ? add : MixPaint(add, mix);
    }
    // Hidden before the count below, so the merged blob no longer takes up a place in the row.
    first.Show(false);
    isFirstAddPaint = false;
    centreRow(static_cast<size_t>(std::count_if(colorBoxList.begin(), colorBoxList.end(),
                                                [](const rs::Ref<ColorBox>& b) { return b && b->IsVisible; })));
    // The remaining blobs close up in list order. With the five slots above, merging the middle
    // one of blobs at 100, 200 and 300 slides the others to 150 and 250.
    size_t next = 0;
    for (auto& box : colorBoxList) {
        if (!box || !box->IsVisible || next >= boxPosList.size()) continue;
        box->RootPos = boxPosList[next++];
        box->MoveTo(box->RootPos, kGapSeconds);
    }
}

void CanvasPaintColor::OnCLickPaint() {
    // The car is painted once per opening; OnOpenCanvas arms the flag again.
    if (isChangeble) {
        isChangeble = false;
        if (Car* car = Car::cur.get()) car->ChangeColor(Mix(), true);
    }
    if (paintButtonObject) paintButtonObject->setActive(false);
    if (UIManager* ui = UIManager::ins.get()) ui->CloseUI<CanvasPaintColor>();
    // The station is looked up when the delay of 1.32 seconds ends, so nothing happens if it is
    // gone by then.
    Timer::ScheduleSupreme(kExitDelay, [] {
        if (PaintTheFuckingCar* station = PaintTheFuckingCar::cur.get()) station->ExitPaint();
    });
}
