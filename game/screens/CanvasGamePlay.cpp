/*
 * Drives what is drawn over a run: the car's value, a countdown to an advertisement when the
 * player stays idle, the intro cards of survival and duel levels, and the steering hint.
 * OnOpenCanvas publishes the screen in cur, through which the car value and countdown entry points
 * reach it, and sets both cards to their starting pose. After that update drives the countdown,
 * while cards and hint advance through tweens and wait for a press.
 */
#include "game/screens/CanvasGamePlay.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Input.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/Timer.h"
#include "game/endings/EndPlace.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/MapTunning.h"
#include "game/runner/PlayerCon.h"
#include "game/services/AdsManager.h"

void CanvasGamePlay::describe(rs::FieldList<CanvasGamePlay>& f) {
    f.inherit<UICanvasPrime>()
        .field("canvasRect", &CanvasGamePlay::canvasRect)
        .field("survivalObject", &CanvasGamePlay::survivalObject)
        .field("survivalRect", &CanvasGamePlay::survivalRect)
        .field("bigPicRect", &CanvasGamePlay::bigPicRect)
        .field("bigPicCanvasGroup", &CanvasGamePlay::bigPicCanvasGroup)
        .field("smallPicImage", &CanvasGamePlay::smallPicImage)
        .field("survivalRootPos", &CanvasGamePlay::survivalRootPos)
        .field("survivalTarPos", &CanvasGamePlay::survivalTarPos)
        .field("soloQObject", &CanvasGamePlay::soloQObject)
        .field("soloQRect", &CanvasGamePlay::soloQRect)
        .field("bigPicSoloQRect", &CanvasGamePlay::bigPicSoloQRect)
        .field("bigPicSoloQCanvasGroup", &CanvasGamePlay::bigPicSoloQCanvasGroup)
        .field("smallPicSoloQCanvasGroup", &CanvasGamePlay::smallPicSoloQCanvasGroup)
        .field("soloQRootPos", &CanvasGamePlay::soloQRootPos)
        .field("soloQTarPos", &CanvasGamePlay::soloQTarPos)
        .field("bigPicSoloQIconImage", &CanvasGamePlay::bigPicSoloQIconImage)
        .field("smallPicSoloQIconImage", &CanvasGamePlay::smallPicSoloQIconImage)
        .field("topRect", &CanvasGamePlay::topRect)
        .field("noffRect", &CanvasGamePlay::noffRect)
        .field("noffText", &CanvasGamePlay::noffText)
        .field("noffShowPos", &CanvasGamePlay::noffShowPos)
        .field("noffHidePos", &CanvasGamePlay::noffHidePos)
        .field("handRect", &CanvasGamePlay::handRect)
        .field("handTarPos", &CanvasGamePlay::handTarPos)
        .field("tutObject", &CanvasGamePlay::tutObject);
}

namespace {
bool isSurvivalLevel() { return MapInstance::Cur && MapInstance::Cur->isSurvival; }
// Null both when no map is loaded and when the map is of another kind, so the result also serves
// as the test for a duel.
MapSoloQueue* soloQueueLevel() { return dynamic_cast<MapSoloQueue*>(MapInstance::Cur.get()); }
void pauseRunning(bool isPause) {
    if (PlayerCon* p = PlayerCon::ins.get()) p->PauseRunning(isPause);
}
constexpr float kSurvivalCornerScale = 0.24f;
constexpr float kSoloQCornerScale = 0.47f;
}  // namespace

double CanvasGamePlay::now() const { return engine().time().time; }

void CanvasGamePlay::awake() {
    // The cards' positions are authored for a 1080 × 1920 screen.
    if (canvasRect) {
        // The scaling changes the fields in place, so it must run only once per instance; a second
        // pass would scale them again. On a 1080 × 2400 screen a duel card at y = 400 moves to
        // 500, while x stays as it is.
        const rs::Vec2 size = canvasRect->size();
        survivalRootPos.x *= size.x / 1080.0f;
        soloQRootPos.x *= size.x / 1080.0f;
        soloQRootPos.y *= size.y / 1920.0f;
    }
    // Kept because the hint's tween moves the hand; TurnOnTut starts from this position each time.
    if (handRect) handRootPos = handRect->anchoredPosition;
}

void CanvasGamePlay::start() {
    const rs::Canvas* canvas = canvasRect ? canvasRect->canvas() : nullptr;
    if (topRect && canvas) ExtensionMethodUltimate::SafeAreaParentAdoption(*topRect, *canvas);
}

void CanvasGamePlay::OnOpenCanvas() {
    cur = rs::Ref<CanvasGamePlay>(this);
    CanvasFloatingCurrency::EnableLevelText(true);
    // Must be set before EnableCarValue, which reads it. Duels have no car value, so there the
    // label stays hidden whatever is asked.
    isCarValueAvailable = !soloQueueLevel();
    EnableCarValue(false);
    if (tutObject) tutObject->setActive(false);
    SetupSurvival();
    SetupSoloQ();
}

void CanvasGamePlay::onDestroy() {
    // Cleared only while it still points here, so that destroying an old screen does not drop a
    // newer one that has already opened.
    if (cur.get() == this) cur = {};
}

void CanvasGamePlay::EnableCarValue(bool isOn) {
    const bool shown = isOn && isCarValueAvailable;
    const int value = DataManager::ins ? DataManager::ins->gameData.curCarValue : 0;
    PlayerCon* p = PlayerCon::ins.get();
    if (!p) return;
    if (p->carValueObject) p->carValueObject->setActive(shown);
    if (shown && p->carValueText) p->carValueText->text = std::to_string(value) + DOLLAR;
}

void CanvasGamePlay::AddCarValue(int value) {
    CanvasGamePlay* hud = cur.get();
    if (!hud || !hud->IsOpening() || !hud->isCarValueAvailable || !DataManager::ins) return;
    int& carValue = DataManager::ins->gameData.curCarValue;
    const int old = carValue;
    // The value never goes below zero: 30 with a change of -50 gives 0. The player's label
    // receives both the new and the old total.
    carValue = std::max(0, old + value);
    if (PlayerCon* p = PlayerCon::ins.get()) p->AddCarValue(carValue, old);
    // The emoji ending's labels show at once whether the car could break each block.
    if (const auto* map = dynamic_cast<const MapTunning*>(MapInstance::Cur.get()); map && map->IsEmojiEnd() && EndPlace::cur)
        EndPlace::cur->UpdateEmojiColor();
}

// --- Idle advertisement ------------------------------------------------------------------------

void CanvasGamePlay::CountingStar(bool isCount) {
    CanvasGamePlay* hud = cur.get();
    if (!hud) return;
    hud->isNoffCounting = isCount;
    if (isCount) {
        NoffIncreaseOInTap();
        // The lines below put the panel at its hidden position directly, so the flag has to agree;
        // left at true, the next ShowNoff(true) would be taken as no change and the panel would
        // not appear.
        hud->isNoffShowing = false;
    }
    hud->noffTween.kill();
    if (hud->noffRect) hud->noffRect->anchoredPosition = hud->noffHidePos;
}

void CanvasGamePlay::NoffIncreaseOInTap() {
    CanvasGamePlay* hud = cur.get();
    if (!hud) return;
    const int capping = AdsManager::Ins ? AdsManager::Ins->Ads_Ingame_Capping : 25;
    // Stores a deadline in engine time rather than a remaining count: at time 100 with the
    // fallback of 25 it is 125. Each later call moves it forward from the current time.
    hud->noffTimer = hud->now() + capping;
}

void CanvasGamePlay::update() {
    if (!isNoffCounting) return;
    // A press moves the deadline before it is checked, so touching the screen in the very frame it
    // would expire still prevents the advertisement.
    if (engine().system<rs::Input>().pointerDown()) NoffIncreaseOInTap();
    NOffCountDown();
}

void CanvasGamePlay::NOffCountDown() {
    const double remaining = noffTimer - now();
    if (remaining < kCountDownShownBelow) {
        ShowNoff(true);
        // The text rounds down and stops at 0: 3.7 s left shows 3, and a deadline already passed
        // shows 0 instead of a negative number.
        UpdateNoffText(static_cast<int>(std::floor(std::max(remaining, 0.0))));
    } else {
        ShowNoff(false);
    }
    if (remaining < kAdAfter) {
        // The deadline moves on before the advertisement is requested, or the next frame would
        // find it expired and request another.
        NoffIncreaseOInTap();
        if (AdsManager::Ins) AdsManager::Ins->ShowInterstitial("", nullptr);
    }
}

void CanvasGamePlay::ShowNoff(bool isShow) {
    // This is called every frame of the countdown, so an unchanged state must return here;
    // otherwise the slide would restart each time and never get going properly.
    if (isShow == isNoffShowing) return;
    isNoffShowing = isShow;
    noffTween.kill();
    if (!noffRect) return;
    rs::Ref<rs::RectTransform> rect = noffRect;
    noffTween = engine()
                    .system<rs::TweenManager>()
                    .fromTo<rs::Vec2>(noffRect->anchoredPosition, isShow ? noffShowPos : noffHidePos, 0.32,
                                      [rect](rs::Vec2 p) {
                                          if (rect) rect->anchoredPosition = p;
                                      })
                    .setEase(rs::Ease::Linear)
                    .setLink(gameObject());
}

void CanvasGamePlay::UpdateNoffText(int second) {
    if (noffText) noffText->text = NOFF + std::to_string(second);
}

// --- Intro cards -------------------------------------------------------------------------------

void CanvasGamePlay::Tweening(float per, float cornerScale, const rs::Vec2& rootPos, const rs::Vec2& tarPos,
                              rs::RectTransform* rect, rs::RectTransform* bigPic, rs::CanvasGroup* bigGroup) {
    // The square root makes the card leave quickly and arrive slowly. At per = 0.25, b is 0.5: the
    // card is halfway to its corner, the survival picture has scale 1 - 0.76 * 0.5 = 0.62, and the
    // big group's alpha is 0.75 squared, about 0.56. The clamps keep a negative per out of the
    // root and the card from passing its corner.
    const float b = std::min(std::sqrt(std::max(per, 0.0f)), 1.0f);
    if (rect) rect->anchoredPosition = rootPos + (tarPos - rootPos) * b;
    if (bigPic) bigPic->transform().setLocalScale(rs::Vec3(1 + (cornerScale - 1) * b));
    if (bigGroup) bigGroup->alpha = (1 - per) * (1 - per);
}

void CanvasGamePlay::TweeningSurvival(float per) {
    Tweening(per, kSurvivalCornerScale, survivalRootPos, survivalTarPos, survivalRect.get(), bigPicRect.get(),
             bigPicCanvasGroup.get());
    if (smallPicImage) smallPicImage->color.a = per;
}

void CanvasGamePlay::TweeningSoloQ(float per) {
    Tweening(per, kSoloQCornerScale, soloQRootPos, soloQTarPos, soloQRect.get(), bigPicSoloQRect.get(),
             bigPicSoloQCanvasGroup.get());
    if (smallPicSoloQCanvasGroup) smallPicSoloQCanvasGroup->alpha = per;
}

void CanvasGamePlay::SetupSurvival() {
    if (survivalObject) survivalObject->setActive(isSurvivalLevel());
    if (survivalRect) survivalRect->transform().setLocalScale(rs::Vec3(0));
    // Pose 0 is the centre-stage layout: big picture at full size, small one invisible. The card
    // itself has scale 0 and stays unseen until IntoCard grows it.
    TweeningSurvival(0);
}

void CanvasGamePlay::SetupSoloQ() {
    const MapSoloQueue* solo = soloQueueLevel();
    if (soloQObject) soloQObject->setActive(solo != nullptr);
    if (solo) {
        const rs::Sprite target = solo->targetBuild;
        if (bigPicSoloQIconImage) bigPicSoloQIconImage->sprite = target;
        if (smallPicSoloQIconImage) smallPicSoloQIconImage->sprite = target;
    }
    if (soloQRect) soloQRect->transform().setLocalScale(rs::Vec3(0));
    TweeningSoloQ(0);
}

// Works in three steps shared by both cards: hold the runner and grow the card, wait for a press,
// then release the runner and play the given pose function from 0 to 1, which takes the card to
// its corner.
void CanvasGamePlay::IntoCard(rs::RectTransform* rect, void (CanvasGamePlay::*tweening)(float)) {
    pauseRunning(true);
    if (!rect) return;
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<CanvasGamePlay> self(this);
    // Both cards share this one tween, so starting a card stops whatever the other was doing.
    cardTween_.kill();
    cardTween_ = tweens.scale(rect->transform(), 1.0f, 0.42).setEase(rs::Ease::OutSine).onComplete([self, tweening] {
        Timer::ScheduleCondition(
            [self] { return !self || self->engine().system<rs::Input>().pointerPressedThisFrame(); },
            [self, tweening] {
                if (!self) return;
                // The run resumes at the press, so the card travels to its corner while the car is
                // already moving.
                pauseRunning(false);
                self->cardTween_ = self->engine()
                                       .system<rs::TweenManager>()
                                       .fromTo<float>(0.0f, 1.0f, 0.48,
                                                      [self, tweening](float per) {
                                                          if (self) (self.get()->*tweening)(per);
                                                      })
                                       .setEase(rs::Ease::Linear)
                                       .setLink(self->gameObject());
            });
    });
}

void CanvasGamePlay::IntoSurvival() { IntoCard(survivalRect.get(), &CanvasGamePlay::TweeningSurvival); }
void CanvasGamePlay::IntoSoloQ() { IntoCard(soloQRect.get(), &CanvasGamePlay::TweeningSoloQ); }

void CanvasGamePlay::OffSurvival() {
    if (survivalObject) survivalObject->setActive(false);
}
void CanvasGamePlay::OffSoloQ() {
    if (soloQObject) soloQObject->setActive(false);
}

// --- Steering tutorial -------------------------------------------------------------------------

void CanvasGamePlay::TurnOnTut() {
    if (tutObject) tutObject->setActive(true);
    handTween.kill();
    if (handRect) {
        handRect->anchoredPosition = handRootPos;
        rs::Ref<rs::RectTransform> hand = handRect;
        handTween = engine()
                        .system<rs::TweenManager>()
                        .fromTo<rs::Vec2>(handRootPos, handTarPos, 1.0,
                                          [hand](rs::Vec2 p) {
                                              if (hand) hand->anchoredPosition = p;
                                          })
                        .setEase(rs::Ease::InOutSine)
                        .setLoops(-1, rs::LoopType::Yoyo)
                        .setLink(handRect->gameObject());
    }
    rs::Ref<CanvasGamePlay> self(this);
    AssignFirstClick([self] {
        if (!self) return;
        self->handTween.kill();
        if (self->tutObject) self->tutObject->setActive(false);
    });
}

void CanvasGamePlay::AssignFirstClick(std::function<void()> action) {
    // The touch surface takes over the action here, and the return keeps the fallback from
    // scheduling it a second time.
    if (InputSupreme* input = InputSupreme::cur.get()) return input->AssignOnFirstClickAction(std::move(action));
    // Without the run's touch surface the next press the engine reports runs it.
    rs::Engine& e = rs::Engine::current();
    Timer::ScheduleCondition([&e] { return e.system<rs::Input>().pointerPressedThisFrame(); }, std::move(action));
}
