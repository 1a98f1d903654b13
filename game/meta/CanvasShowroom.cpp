/*
 * Shows a sliding-hand hint over the room until the first press, and leaves the house through the
 * done button. OnOpenCanvas shows the hint while its preference key is missing; update hides it on
 * a press and writes the key, so later openings skip it. awake must record the hand's rest
 * position before the tween moves it.
 */
#include "game/meta/CanvasShowroom.h"

#include "engine/platform/Input.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/SafeArea.h"
#include "game/audio/AudioManager.h"
#include "game/core/PrefKeys.h"
#include "game/meta/DecorManager.h"
#include "game/services/AdsManager.h"

void CanvasShowroom::describe(rs::FieldList<CanvasShowroom>& f) {
    f.inherit<UICanvasPrime>()
        .field("tutObject", &CanvasShowroom::tutObject)
        .field("doneButtonRect", &CanvasShowroom::doneButtonRect)
        .field("buildTextRect", &CanvasShowroom::buildTextRect)
        .field("doneButton", &CanvasShowroom::doneButton)
        .field("handRect", &CanvasShowroom::handRect);
}

void CanvasShowroom::awake() {
    // Read once, as the tween changes anchoredPosition; taking it again on a later opening would
    // shift the centre of the swing.
    if (handRect) handRootPos_ = handRect->anchoredPosition;
    rs::Ref<CanvasShowroom> self(this);
    if (doneButton) doneButton->onClick.subscribe([self] {
        if (self) self->OnClickDone();
    });
}

void CanvasShowroom::start() {
    if (doneButtonRect) rs::fitToSafeArea(*doneButtonRect);
    if (buildTextRect) rs::fitToSafeArea(*buildTextRect);
}

void CanvasShowroom::OnOpenCanvas() {
    rs::Prefs& prefs = engine().system<rs::Services>().prefs();
    if (tutObject) tutObject->setActive(!prefs.has(PrefKeys::TutShowroom));
    if (handRect && tutObject && tutObject->activeSelf()) {
        rs::Ref<rs::RectTransform> hand = handRect;
        // The hand swings 90 units to each side: from a rest x of 200 it runs between 110 and 290,
        // 0.8 s each way.
        const rs::Vec2 from = handRootPos_ - rs::Vec2(kHandSlide, 0), to = handRootPos_ + rs::Vec2(kHandSlide, 0);
        // A tween left from an earlier opening would otherwise move the same hand.
        handTween_.kill();
        handTween_ = engine().system<rs::TweenManager>()
            .fromTo<rs::Vec2>(from, to, kHandSeconds,
                              [hand](rs::Vec2 p) {
                                  if (hand) hand->anchoredPosition = p;
                              })
            .setEase(rs::Ease::InOutSine)
            .setLoops(-1, rs::LoopType::Yoyo)
            .setLink(*tutObject);
    }
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
}

void CanvasShowroom::update() {
    if (!engine().system<rs::Input>().pointerPressedThisFrame()) return;
    if (tutObject && tutObject->activeSelf()) {
        tutObject->setActive(false);
        // Only the key's presence is tested on opening, not its value.
        engine().system<rs::Services>().prefs().setInt(PrefKeys::TutShowroom, kHintShownValue);
    }
}

void CanvasShowroom::OnClickDone() {
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlaySound(SoundType::CLickButton);
    Close();
    if (DecorManager* house = DecorManager::cur.get()) house->ExitDecorMode();
}
