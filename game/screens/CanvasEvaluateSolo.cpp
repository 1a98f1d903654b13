/*
 * Plays out the grading of a duel and its ending. GrowEffectOnEvaluate handles one graded row: it
 * marks both contestants, fills the next slot and, after a short delay, counts the percentages on
 * from where they stood. OnOpenCanvas must come first, because it zeroes those counters, hides the
 * slots and puts banner and caption in their starting places. ShowWin or ShowRuinBanner then
 * closes the grading. From the banner, a rewarded ad raises the player's score and reports a win
 * to the current map, while a retry reloads the level.
 */
#include "game/screens/CanvasEvaluateSolo.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "game/runner/MapSoloQueue.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/core/Reach.h"

// Pairs each string key with a member, after the fields inherited from UICanvasPrime. Running
// state such as curPlayerPercent, gradedRows_ and the tweens is not listed; it starts from the
// in-class initialisers and is reset by OnOpenCanvas.
void CanvasEvaluateSolo::describe(rs::FieldList<CanvasEvaluateSolo>& f) {
    f.inherit<UICanvasPrime>()
        .field("playerPercentText", &CanvasEvaluateSolo::playerPercentText)
        .field("opponentPercentText", &CanvasEvaluateSolo::opponentPercentText)
        .field("opponentNAmeText", &CanvasEvaluateSolo::opponentNAmeText)
        .field("opponentNames", &CanvasEvaluateSolo::opponentNames)
        .field("partTypeText", &CanvasEvaluateSolo::partTypeText)
        .field("ruinTheCarBannerRect", &CanvasEvaluateSolo::ruinTheCarBannerRect)
        .field("bannerOffsetYAxis", &CanvasEvaluateSolo::bannerOffsetYAxis)
        .field("bannerCanvasGroup", &CanvasEvaluateSolo::bannerCanvasGroup)
        .field("gradingAnim", &CanvasEvaluateSolo::gradingAnim)
        .field("playerGradeImage", &CanvasEvaluateSolo::playerGradeImage)
        .field("opponentGradeImage", &CanvasEvaluateSolo::opponentGradeImage)
        .field("correctSprite", &CanvasEvaluateSolo::correctSprite)
        .field("wrongSprite", &CanvasEvaluateSolo::wrongSprite)
        .field("targetImage", &CanvasEvaluateSolo::targetImage)
        .field("winTextRect", &CanvasEvaluateSolo::winTextRect)
        .field("stuffCanvasGroup", &CanvasEvaluateSolo::stuffCanvasGroup)
        .field("adsButton", &CanvasEvaluateSolo::adsButton)
        .field("tryAgainButton", &CanvasEvaluateSolo::tryAgainButton)
        .field("rowSlots", &CanvasEvaluateSolo::rowSlots);
}

namespace {
void setPercent(const rs::Ref<rs::Text>& label, int value) {
    if (label) label->text = std::to_string(value) + CanvasEvaluateSolo::PERCENT;
}
// Searches the direct children and stops at the first one with this name, so an image nested
// deeper in the slot is not found. The result is null when no child matches, and callers must test
// it.
rs::UiImage* imageIn(rs::GameObject& root, const char* name) {
    for (rs::Transform* c : root.transform().children())
        if (c->gameObject().name() == name) return c->gameObject().getComponent<rs::UiImage>();
    return nullptr;
}
rs::Text* textIn(rs::GameObject& root, const char* name) {
    for (rs::Transform* c : root.transform().children())
        if (c->gameObject().name() == name) return c->gameObject().getComponent<rs::Text>();
    return nullptr;
}
}  // namespace

// The handlers hold a Ref and test it when the click arrives, so a click that comes after the
// screen is gone does nothing.
void CanvasEvaluateSolo::awake() {
    rs::Ref<CanvasEvaluateSolo> self(this);
    if (adsButton) adsButton->onClick.subscribe([self] {
            if (self) self->OnCLickAdsToRuin();
        });
    if (tryAgainButton) tryAgainButton->onClick.subscribe([self] {
            if (self) self->OnClickTryAgain();
        });
}

// Puts the screen back to its state before the first row. Both counting tweens are killed before
// the labels are zeroed, since one still running from the last duel would write its old numbers
// over the zeros.
void CanvasEvaluateSolo::OnOpenCanvas() {
    playerPercentTween.kill();
    opponentPercentTween.kill();
    setPercent(playerPercentText, 0);
    setPercent(opponentPercentText, 0);
    // The upper bound of range is exclusive, so five names give an index from 0 to 4. With an
    // empty list the draw is skipped and the previous opponentName_ stays.
    if (!opponentNames.empty())
        opponentName_ = opponentNames[static_cast<size_t>(engine().random().range(0, static_cast<int>(opponentNames.size())))];
    if (opponentNAmeText) opponentNAmeText->text = opponentName_;
    // countTo starts from these two values, so they have to be zeroed along with the labels.
    curPlayerPercent = curOpponentPercent = 0;
    gradedRows_ = 0;

    // Zero seconds makes moveBanner snap to the hidden offset at once, and it also kills a slide
    // that was still under way.
    moveBanner(bannerOffsetYAxis, 0.0f, rs::Ease::Linear);
    setButtons(true);
    if (playerGradeImage) playerGradeImage->color.a = 0.0f;
    if (opponentGradeImage) opponentGradeImage->color.a = 0.0f;
    if (gradingAnim) engine().system<rs::TweenManager>().kill(*gradingAnim);
    // The flag is static and CanvasVictory::Open reads it to decide on an interstitial, so it is
    // cleared here for the new duel and set again when a reward is earned.
    IsAdsWatched = false;
    for (const rs::Ref<rs::GameObject>& slot : rowSlots)
        if (slot) slot->setActive(false);

    if (targetImage)
        if (const MapInstance* map = MapInstance::Cur.get()) targetImage->sprite = map->targetBuild;
    // ShowWin scales the caption up to 1 from whatever it finds, so the zero set here is what
    // makes it grow from nothing.
    if (winTextRect) winTextRect->transform().setLocalScale(rs::Vec3(0));
    if (stuffCanvasGroup) stuffCanvasGroup->alpha = 1.0f;
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
}

void CanvasEvaluateSolo::OnCloseCanvas() {
    playerPercentTween.kill();
    opponentPercentTween.kill();
    bannerTween_.kill();
    fadeTween_.kill();
    captionTween_.kill();
}

// Fills the next slot in order. The row is counted before the slot is checked, so GradedRows()
// gives the rows graded, not the rows shown: with three slots, a fourth call gets index 3, raises
// the count to 4 and returns without drawing.
void CanvasEvaluateSolo::fillRow(bool isPlayerCorrect, bool isOpponentCorrect, const std::string& partType) {
    const auto i = static_cast<size_t>(gradedRows_);
    ++gradedRows_;
    if (i >= rowSlots.size() || !rowSlots[i]) return;
    rs::GameObject& slot = *rowSlots[i];
    slot.setActive(true);
    if (rs::Text* name = textIn(slot, "Name")) name->text = partType;
    const auto mark = [this](rs::UiImage* img, bool right) {
        if (img) img->setSprite(right ? correctSprite.get() : wrongSprite.get());
    };
    mark(imageIn(slot, "Player"), isPlayerCorrect);
    mark(imageIn(slot, "Opponent"), isOpponentCorrect);
}

// Shows the marks, the part name and the sound at once, but holds the numbers back by kCountDelay.
// They settle after 0.34 + 0.52 = 0.86 seconds; a later call whose count starts sooner takes over
// from the value reached so far.
void CanvasEvaluateSolo::GrowEffectOnEvaluate(bool isPlayerCorrect, bool isOpponentCorrect, int playerPercent,
                                              int opponentPercent, const std::string& partType) {
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    if (gradingAnim) {
        tweens.kill(*gradingAnim);
        // A punch killed halfway leaves the scale off its rest value. Without this reset the next
        // punch would start from there and the offset could build up row by row.
        gradingAnim->transform().setLocalScale(rs::Vec3(1));
        tweens.punch(gradingAnim->transform(), rs::TransformProperty::Scale, rs::Vec3(0.18f), 0.42).setLink(*gradingAnim);
    }
    const auto mark = [this](const rs::Ref<rs::UiImage>& img, bool right) {
        if (!img) return;
        img->setSprite(right ? correctSprite.get() : wrongSprite.get());
        // OnOpenCanvas made the grade images transparent, so the first mark has to bring the alpha
        // back.
        img->color.a = 1.0f;
    };
    mark(playerGradeImage, isPlayerCorrect);
    mark(opponentGradeImage, isOpponentCorrect);
    if (partTypeText) partTypeText->text = partType;
    fillRow(isPlayerCorrect, isOpponentCorrect, partType);
    playSound(SoundType::GradingPOP);

    rs::Ref<CanvasEvaluateSolo> self(this);
    engine().scheduler().after(gameObject(), kCountDelay, [self, playerPercent, opponentPercent] {
        if (self) self->countTo(playerPercent, opponentPercent, self->engine().system<rs::TweenManager>().defaultEase(), nullptr);
    });
}

// Runs both counters side by side for kCountSeconds, starting from the current values rather than
// zero. Only the opponent's ease is chosen by the caller; the player's is OutSine. onPlayerDone
// may be null and hangs on the player's tween, which has the same length as the opponent's.
void CanvasEvaluateSolo::countTo(int player, int opponent, rs::Ease opponentEase, std::function<void()> onPlayerDone) {
    playerPercentTween.kill();
    opponentPercentTween.kill();
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<CanvasEvaluateSolo> self(this);
    playerPercentTween = tweens
                             .fromTo<float>(static_cast<float>(curPlayerPercent), static_cast<float>(player), kCountSeconds,
                                            [self](float v) {
                                                if (!self) return;
                                                // The cast cuts off the fraction, so adding 0.5
                                                // rounds to the nearest whole for values from zero
                                                // up: 41.6 becomes 42.1 and shows 42, while 41.4
                                                // becomes 41.9 and shows 41. Storing the value at
                                                // every step lets an interrupted count go on from
                                                // the number on the label.
                                                self->curPlayerPercent = static_cast<int>(v + 0.5f);
                                                setPercent(self->playerPercentText, self->curPlayerPercent);
                                            })
                             .setEase(rs::Ease::OutSine)
                             .setLink(gameObject());
    if (onPlayerDone) playerPercentTween.onComplete(std::move(onPlayerDone));
    opponentPercentTween = tweens
                               .fromTo<float>(static_cast<float>(curOpponentPercent), static_cast<float>(opponent), kCountSeconds,
                                              [self](float v) {
                                                  if (!self) return;
                                                  self->curOpponentPercent = static_cast<int>(v + 0.5f);
                                                  setPercent(self->opponentPercentText, self->curOpponentPercent);
                                              })
                               .setEase(opponentEase)
                               .setLink(gameObject());
}

// Fades the grading from its present alpha over 0.28 seconds. The caption waits 1.24 seconds and
// takes 0.42 to grow, so it reaches full size 1.66 seconds after the call, well after the fade has
// ended.
void CanvasEvaluateSolo::ShowWin() {
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    if (stuffCanvasGroup) {
        rs::Ref<rs::CanvasGroup> group = stuffCanvasGroup;
        fadeTween_ = tweens
                         .fromTo<float>(stuffCanvasGroup->alpha, 0.0f, kFadeSeconds,
                                        [group](float a) {
                                            if (group) group->alpha = a;
                                        })
                         .setEase(rs::Ease::Linear)
                         .setLink(gameObject());
    }
    if (winTextRect)
        captionTween_ = tweens.scale(winTextRect->transform(), 1.0f, kWinCaptionSeconds)
                            .setEase(rs::Ease::Linear)
                            .setDelay(kWinCaptionDelay)
                            .setLink(winTextRect->gameObject());
}

// Moves the banner to height y with x forced to 0. The old slide is killed first, even for a snap,
// because it would otherwise go on writing its own positions. A timed move starts from the current
// position, so a reversed slide does not jump.
void CanvasEvaluateSolo::moveBanner(float y, float seconds, rs::Ease ease) {
    if (!ruinTheCarBannerRect) return;
    bannerTween_.kill();
    rs::RectTransform* rect = ruinTheCarBannerRect.get();
    if (seconds <= 0.0f) {
        rect->anchoredPosition = {0, y};
        return;
    }
    rs::Ref<rs::RectTransform> banner = ruinTheCarBannerRect;
    bannerTween_ = engine()
                       .system<rs::TweenManager>()
                       .fromTo<rs::Vec2>(rect->anchoredPosition, rs::Vec2(0, y), seconds,
                                         [banner](rs::Vec2 p) {
                                             if (banner) banner->anchoredPosition = p;
                                         })
                       .setEase(ease)
                       .setLink(gameObject());
}

void CanvasEvaluateSolo::setButtons(bool interactable) {
    if (bannerCanvasGroup) bannerCanvasGroup->interactable = interactable;
}

// Height 0 is the resting place; OutBack carries the banner a little past it before it settles.
void CanvasEvaluateSolo::ShowRuinBanner() {
    moveBanner(0.0f, kBannerInSeconds, rs::Ease::OutBack);
    playSound(SoundType::SoloLose);
}

std::pair<int, int> CanvasEvaluateSolo::PercentsAfterAd(int playerPercent, int k) {
    // With 70 and k = 7 the result is 90 and 83. With 85 the sum 105 is capped, so k = 5 gives 100
    // and 95.
    const int p = std::min(playerPercent + kAdBonus, 100);
    const int o = p - k < 2 ? 1 : p - k;
    return {p, o};
}

// The buttons are locked before the ad is requested, so a second tap cannot ask for another one.
// They are released by the failure callback, by the reward callback, or at once when there is no
// ads manager.
void CanvasEvaluateSolo::OnCLickAdsToRuin() {
    playSound(SoundType::CLickButton);
    setButtons(false);
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_win();
    rs::Ref<CanvasEvaluateSolo> self(this);
    auto failed = [self] {
        if (self) self->setButtons(true);
    };
    AdsManager* ads = AdsManager::Ins.get();
    if (!ads) return failed();
    ads->ShowRewardedAd(
        "Ruin the car",
        [self] {
            if (!self) return;
            self->moveBanner(self->bannerOffsetYAxis, kBannerOutSeconds, rs::Ease::Linear);
            const auto [p, o] = PercentsAfterAd(self->curPlayerPercent, self->engine().random().range(5, 10));
            self->setButtons(true);
            // Set before HandleResult reports the win, so that the victory screen can already see
            // that this duel was won through a video.
            IsAdsWatched = true;
            // The win is reported once the new numbers have been seen: 0.52 seconds of counting
            // plus 0.42 of waiting, or 0.94 after the reward. The map is looked up at that moment,
            // and nothing is reported if it is not a MapSoloQueue.
            self->countTo(p, o, rs::Ease::OutSine, [self] {
                if (!self) return;
                self->engine().scheduler().after(self->gameObject(), kAfterAdCount, [] {
                    if (auto* map = dynamic_cast<MapSoloQueue*>(MapInstance::Cur.get())) map->HandleResult(true);
                });
            });
        },
        failed);
}

// The failure is logged before the ad and the reload, while the failed level is still the current
// one. The buttons are not released here; the next OnOpenCanvas does that.
void CanvasEvaluateSolo::OnClickTryAgain() {
    if (DataManager* dm = DataManager::ins.get()) dm->LogFail();
    playSound(SoundType::CLickButton);
    setButtons(false);
    rs::Ref<CanvasEvaluateSolo> self(this);
    // The level reload does not depend on this screen: if the screen has gone by the time the ad
    // calls back, closing is skipped and the level still reloads.
    auto reload = [self] {
        if (self) self->Close();
        if (GrandManager* flow = GrandManager::ins.get()) flow->ReloadLevel();
    };
    if (AdsManager* ads = AdsManager::Ins.get())
        ads->ShowInterstitial("Solo lose", reload);
    else
        reload();
}
