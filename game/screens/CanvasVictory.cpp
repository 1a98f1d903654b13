/*
 * Runs the end of a won level, from optional rating prompt and interstitial to the reload. Opening
 * counts the level and the character progress in the saved data, then starts a swinging pointer
 * whose sector sets the ad reward. Taking either the plain or the multiplied reward leads to
 * ShowCharacterPercent, which fills the progress picture and, when full, celebrates the unlock;
 * its buttons end in Reload. The saved progress and isJustDoneCharacter carry the outcome from
 * opening to that later step. A car sale or a chest may take the screen over first.
 */
#include "game/screens/CanvasVictory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/ModelIconic.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "game/core/Timer.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/runner/CameraCon.h"
#include "game/meta/CanvasSellCar.h"
#include "game/runner/MapInstance.h"
#include "game/runner/MapSoloQueue.h"
#include "game/screens/CanvasChest.h"
#include "game/screens/CanvasEvaluateSolo.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/screens/CanvasRating.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/core/Reach.h"

void CanvasVictory::describe(rs::FieldList<CanvasVictory>& f) {
    f.inherit<UICanvasPrime>()
        .field("reward", &CanvasVictory::reward)
        .field("pointerRect", &CanvasVictory::pointerRect)
        .field("maxAngle", &CanvasVictory::maxAngle)
        .field("pointerAngle", &CanvasVictory::pointerAngle)
        .field("pointerMultiples", &CanvasVictory::pointerMultiples)
        .field("rewardText", &CanvasVictory::rewardText)
        .field("nextText", &CanvasVictory::nextText)
        .field("bigRewardText", &CanvasVictory::bigRewardText)
        .field("nextButtonObject", &CanvasVictory::nextButtonObject)
        .field("nextButtonDelaySecond", &CanvasVictory::nextButtonDelaySecond)
        .field("adsButton", &CanvasVictory::adsButton)
        .field("nothanksButton", &CanvasVictory::nothanksButton)
        .field("panelObject", &CanvasVictory::panelObject)
        .field("victoryTextObject", &CanvasVictory::victoryTextObject)
        .field("confetti", &CanvasVictory::confetti)
        .field("charPercentObject", &CanvasVictory::charPercentObject)
        .field("charPercentButtonObject", &CanvasVictory::charPercentButtonObject)
        .field("charPercentButtonCanvasGroup", &CanvasVictory::charPercentButtonCanvasGroup)
        .field("okayButtonCanvasGroup", &CanvasVictory::okayButtonCanvasGroup)
        .field("charImage", &CanvasVictory::charImage)
        .field("charImageObject", &CanvasVictory::charImageObject)
        .field("charModelImage", &CanvasVictory::charModelImage)
        .field("charSpriteList", &CanvasVictory::charSpriteList)
        .field("charUnlockPercentText", &CanvasVictory::charUnlockPercentText)
        .field("charLockButtonObject", &CanvasVictory::charLockButtonObject)
        .field("charUnlockButtonObject", &CanvasVictory::charUnlockButtonObject)
        .field("charLockTopBannerObject", &CanvasVictory::charLockTopBannerObject)
        .field("charUnlockTopBannerObject", &CanvasVictory::charUnlockTopBannerObject)
        .field("topLockRect", &CanvasVictory::topLockRect)
        .field("topUnlockRect", &CanvasVictory::topUnlockRect)
        .field("plusTwentyButton", &CanvasVictory::plusTwentyButton)
        .field("getCharButton", &CanvasVictory::getCharButton)
        .field("okayButton", &CanvasVictory::okayButton);
}

namespace {
// Shows the ad banner; EnableVictoryBanner deals with the victory text instead.
void banner() {
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(true);
}
// Subscribes a member function that takes no arguments. The handler keeps a Ref rather than the
// raw pointer and tests it at click time.
template <class F>
void bind(const rs::Ref<rs::Button>& button, CanvasVictory* screen, F action) {
    if (!button) return;
    rs::Ref<CanvasVictory> self(screen);
    button->onClick.subscribe([self, action] {
        if (self) (self.get()->*action)();
    });
}
void setGroup(const rs::Ref<rs::CanvasGroup>& g, float alpha, bool interactable) {
    if (!g) return;
    g->alpha = alpha;
    g->interactable = interactable;
}
}  // namespace

void CanvasVictory::awake() {
    bind(nothanksButton, this, &CanvasVictory::OnCLickNextButton);
    bind(adsButton, this, &CanvasVictory::OnCLickReward);
    bind(plusTwentyButton, this, &CanvasVictory::OnClickPlusTwentyPercent);
    bind(getCharButton, this, &CanvasVictory::OnCLickGetChar);
    bind(okayButton, this, &CanvasVictory::OnClickNotahnks);
}

// --- Opening ----------------------------------------------------------------------------------

void CanvasVictory::Open() {
    const GameData* d = savedData();
    AdsManager* ads = AdsManager::Ins.get();
    rs::Prefs& prefs = engine().system<rs::Services>().prefs();
    rs::Ref<CanvasVictory> self(this);
    // Fetches the saved data and the ads manager afresh, because the rating prompt can put a long
    // wait between Open and this call. Without either of them, or below Ads_Level, the screen
    // opens with no ad.
    auto next = [self] {
        if (!self) return;
        const GameData* d = savedData();
        AdsManager* ads = AdsManager::Ins.get();
        if (!ads || !d || d->level < ads->Ads_Level) return self->OpenNow();
        // A duel just won through a video is not followed by another ad.
        if (dynamic_cast<MapSoloQueue*>(MapInstance::Cur.get()) && CanvasEvaluateSolo::IsAdsWatched) return self->OpenNow();
        ads->ShowInterstitial("endgame", [self] {
            if (self) self->OpenNow();
        });
    };
    if (d && d->level == 1 && ads && ads->IsAppReview && !prefs.has(REVIEW_KEY)) {
        // The key is stored before the prompt opens, so the prompt is not offered again even if
        // the player leaves without rating.
        prefs.setInt(REVIEW_KEY, kReviewStored);
        if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasRating>();
        // The victory screen is not open yet, so the wait is hosted on the timer's own object.
        Timer::ScheduleCondition([] { return !CanvasRating::IsOpen; },
                                 [next] { Timer::ScheduleSupreme(kReviewExtraWait, next); });
        return;
    }
    next();
}

// Names the base version on purpose: a plain Open() would come back to the override above and
// repeat the rating and ad checks.
void CanvasVictory::OpenNow() { UICanvasPrime::Open(); }

// Does the bookkeeping first and the show last. Level and progress are saved before the early
// returns for a car sale or a chest, so those wins count as well.
void CanvasVictory::OnOpenCanvas() {
    GameData* d = savedData();
    if (nextText) nextText->text = std::to_string(Reward());
    if (bigRewardText) {
        // Appended piece by piece: GCC 12 warns falsely about "+" + to_string(...).
        std::string big(1, '+');
        big += std::to_string(Reward());
        big += '$';
        bigRewardText->text = big;
    }
    // No sector is negative, so -1 makes the first OnMeterStep see a change and write the reward
    // label.
    curIndex = -1;

    // The level counts once, before any reward is chosen.
    if (DataManager* dm = DataManager::ins.get()) {
        // Logged before the increment, so the log call runs while the data still holds the level
        // that was won.
        dm->LogComplete();
        dm->gameData.level += 1;
    }
    SetRewardButtons(true);
    setShown(panelObject, true);
    EnableVictoryBanner(true);

    isJustDoneCharacter = false;
    // A target equal to kHumanTypeCount means that no character is left to unlock, and progress
    // then stands still.
    if (d && static_cast<int>(d->targetHumanToUnlock) < kHumanTypeCount) {
        d->currentHumanUnlockProgress += 1;
        // This is the win that completes the character. AfterIncrease sets the progress back to 0
        // and moves the target on, so the flag is what later tells ShowCharacterPercent that
        // something was just finished.
        if (d->currentHumanUnlockProgress > kWinsPerCharacter - 1) {
            AfterIncrease();
            isJustDoneCharacter = true;
        }
    }
    setShown(charPercentObject, false);
    setShown(charPercentButtonObject, false);
    setGroup(charPercentButtonCanvasGroup, 0.0f, false);

    StartMeter();

    // The plain reward button is held back for nextButtonDelaySecond. Its label starts transparent
    // and fades in once the button is active.
    setShown(nextButtonObject, false);
    if (nextText) nextText->color.a = 0.0f;
    rs::Ref<CanvasVictory> self(this);
    engine().scheduler().after(gameObject(), nextButtonDelaySecond, [self] {
        if (!self) return;
        setShown(self->nextButtonObject, true);
        if (self->nextText)
            self->nextFade_ = self->engine()
                                  .system<rs::TweenManager>()
                                  .fromTo<float>(0.0f, 1.0f, kNextLabelFade,
                                                 [self](float a) {
                                                     if (self && self->nextText) self->nextText->color.a = a;
                                                 })
                                  .setEase(rs::Ease::Linear)
                                  .setLink(self->gameObject());
    });
    CanvasFloatingCurrency::EnableLevelText(false);

    // The car sale is tested before the chest, so it wins when both apply. Each of them hides the
    // panel and returns, which skips the confetti, the win sounds, the camera switch and the ad
    // banner below.
    if (const MapInstance* map = MapInstance::Cur.get(); map && map->isSellCar) {
        setShown(panelObject, false);
        EnableVictoryBanner(false);
        if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasSellCar>();
        return;
    }
    if (d && d->key >= kChestKeys) {
        setShown(panelObject, false);
        EnableVictoryBanner(false);
        if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasChest>();
        return;
    }
    if (confetti) confetti->Play();
    playSound(SoundType::Win);
    playSound(SoundType::FireWorkShopee);
    // Nothing of the level needs drawing behind the screen any more.
    if (CameraCon* rig = CameraCon::ins.get(); rig && rig->cam) rig->cam->setEnabled(false);
    banner();
}

void CanvasVictory::OnCloseCanvas() {
    handTween.kill();
    fillTween_.kill();
    // Back to an ordinary overlay: the model stage's picture goes with the screen.
    if (charModelImage) {
        charModelImage->gameObject().setActive(false);
        // setSprite was given the raw pointer held by modelPicture_, so the picture must come off
        // the image before the holder is reset. The comparison leaves alone a sprite that came
        // from elsewhere.
        if (modelPicture_ && charModelImage->sprite.image == modelPicture_.get()) charModelImage->setSprite(nullptr);
    }
    modelPicture_.reset();
}

void CanvasVictory::EnableVictoryBanner(bool isOn) { setShown(victoryTextObject, isOn); }

// Locks or frees both reward buttons together, so that taking one reward blocks the other.
void CanvasVictory::SetRewardButtons(bool interactable) {
    if (adsButton) adsButton->interactable = interactable;
    if (nothanksButton) nothanksButton->interactable = interactable;
}

// --- The multiplier meter ---------------------------------------------------------------------

void CanvasVictory::StartMeter() {
    handTween.kill();
    rs::Ref<CanvasVictory> self(this);
    // Places the pointer and fills in the label now, without waiting for the first tick of the
    // tween.
    OnMeterStep(-maxAngle);
    handTween = engine()
                    .system<rs::TweenManager>()
                    .fromTo<float>(-maxAngle, maxAngle, kSwingSeconds,
                                   [self](float angle) {
                                       if (self) self->OnMeterStep(angle);
                                   })
                    .setEase(rs::Ease::Linear)
                    .setLoops(-1, rs::LoopType::Yoyo)
                    .setLink(gameObject());
}

// Turns the pointer, then reads the angle back through PointerAngle, the same route the payout
// takes, so label and payout agree on the sector. The text is rebuilt only when the sector
// changes, not at every tick.
void CanvasVictory::OnMeterStep(float angle) {
    if (pointerRect) pointerRect->transform().setLocalEulerAngles({0, 0, angle});
    const int sector = GetPointerIndex(PointerAngle());
    if (sector == curIndex) return;
    curIndex = sector;
    if (rewardText) rewardText->text = std::to_string(MultipliedReward(sector));
}

// Brings the angle into the range -180 to 180, since the sector limits are compared with signed
// angles: 330 becomes -30 and -270 becomes 90. Without a pointer the angle counts as 0.
float CanvasVictory::PointerAngle() const {
    if (!pointerRect) return 0.0f;
    float a = std::fmod(pointerRect->transform().localEulerAngles().z, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

// Returns the first sector whose upper limit lies above the angle, so the limits must be in
// ascending order. With limits of -30, 30 and 90, an angle of 0 gives sector 1, and exactly 30
// gives sector 2 because the limit itself is excluded. An angle at or past the last limit, or an
// empty list, gives 0.
int CanvasVictory::GetPointerIndex(float angle) const {
    for (size_t i = 0; i < pointerAngle.size(); ++i)
        if (angle < pointerAngle[i]) return static_cast<int>(i);
    return 0;
}

int CanvasVictory::MultipliedReward(int sector) const {
    const auto i = static_cast<size_t>(sector);
    const float multiple = i < pointerMultiples.size() ? pointerMultiples[i] : 1.0f;
    return static_cast<int>(rs::roundHalfEvenToInt(static_cast<double>(multiple) * Reward()));
}

// --- The two rewards --------------------------------------------------------------------------

void CanvasVictory::OnCLickNextButton() {
    playClick();
    SetRewardButtons(false);
    handTween.kill();
    if (DataManager* dm = DataManager::ins.get()) dm->AddMoney(Reward(), false);
    rs::Ref<CanvasVictory> self(this);
    engine().scheduler().after(gameObject(), kAfterPlainReward, [self] {
        if (self) self->ShowCharacterPercent();
    });
}

void CanvasVictory::OnCLickReward() {
    playClick();
    // The swing is frozen rather than killed. The pointer keeps the angle it had at the tap, which
    // decides the payout, and a failed ad can let it swing on from the same place.
    handTween.setTimeScale(0.0);
    SetRewardButtons(false);
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_xmoney();
    rs::Ref<CanvasVictory> self(this);
    auto failed = [self] {
        if (!self) return;
        self->handTween.setTimeScale(1.0);
        self->SetRewardButtons(true);
    };
    AdsManager* ads = AdsManager::Ins.get();
    if (!ads) return failed();
    ads->ShowRewardedAd(
        "victory reward button",
        [self] {
            if (!self) return;
            // Worked out from the pointer as it stands, still frozen since the tap, so the amount
            // paid matches the label the player chose.
            const int paid = self->MultipliedReward(self->GetPointerIndex(self->PointerAngle()));
            self->handTween.kill();
            if (DataManager* dm = DataManager::ins.get()) dm->AddMoney(paid, true);
            self->engine().scheduler().after(self->gameObject(), kAfterAdReward, [self] {
                if (self) self->ShowCharacterPercent();
            });
        },
        failed);
}

// --- Character progress -----------------------------------------------------------------------

void CanvasVictory::AfterIncrease() {
    GameData* d = savedData();
    if (!d) return;
    const int target = static_cast<int>(d->targetHumanToUnlock);
    d->currentHumanUnlockProgress = 0;
    auto mark = [target](std::vector<bool>& list) {
        if (target < 0) return;
        // The list grows just far enough to hold the target: two entries and target 3 give four
        // entries, with index 2 false and index 3 true.
        if (static_cast<int>(list.size()) <= target) list.resize(static_cast<size_t>(target) + 1, false);
        list[static_cast<size_t>(target)] = true;
    };
    mark(d->characterAdsAbleState);
    mark(d->charaterStateList);
    d->isPercentIncrease = false;
    d->curHumanType = d->lastUnlockHuman = static_cast<HumanType>(target);
    int next = target;
    // Looks upwards from the character just marked and stops at the first one not yet unlocked.
    // With true, true, false, true and target 2, index 2 is now marked and 3 is already owned, so
    // next becomes 4. An index beyond the list counts as locked, and kHumanTypeCount is the result
    // when none is left above.
    while (next < kHumanTypeCount && next < static_cast<int>(d->charaterStateList.size()) &&
           d->charaterStateList[static_cast<size_t>(next)])
        ++next;
    d->targetHumanToUnlock = static_cast<HumanType>(next);
}

// Keeps picture and label in step. The percentage is rounded up, so 0.333 shows 34%. The small
// subtraction stops a product that lies a hair above a whole number from jumping to the next one;
// 0 still shows 0% and 1 shows 100%.
void CanvasVictory::SetCharFill(float value) {
    charFill_ = value;
    if (charImage) charImage->fillAmount = value;
    if (charUnlockPercentText)
        charUnlockPercentText->text = std::to_string(static_cast<int>(std::ceil(value * 100.0f - 1e-4f))) + "%";
}

// The step after both rewards. It sets up the locked view, picks the stretch of progress this win
// has earned and animates it. Without saved data there is nothing to show, and the level reloads
// straight away.
void CanvasVictory::ShowCharacterPercent() {
    GameData* d = savedData();
    if (!d) return Reload();
    // Unlocking the last character also moves the target to the end, so the target alone cannot
    // tell "nothing left" from "just finished". The flag keeps that final unlock from being
    // skipped.
    if (static_cast<int>(d->targetHumanToUnlock) >= kHumanTypeCount && !isJustDoneCharacter) {
        rs::Ref<CanvasVictory> self(this);
        engine().scheduler().after(gameObject(), kReloadDelay, [self] {
            if (self) self->Reload();
        });
        return;
    }
    setShown(panelObject, false);
    EnableVictoryBanner(false);
    setShown(charPercentObject, true);
    setShown(charPercentButtonObject, true);
    setShown(charLockButtonObject, true);
    setShown(charUnlockButtonObject, false);
    setShown(charLockTopBannerObject, true);
    setShown(charUnlockTopBannerObject, false);
    setShown(charImageObject, true);
    setGroup(charPercentButtonCanvasGroup, 0.0f, false);

    // These defaults serve the completing win: AfterIncrease has already set progress to 0, so
    // neither case below matches and the bar runs from 0.66 to 1. The character comes from
    // lastUnlockHuman because the target has moved on.
    float from = 0.66f, to = 1.0f;
    int character = static_cast<int>(d->lastUnlockHuman);
    if (d->currentHumanUnlockProgress == 1) {
        from = 0.0f, to = 0.33f, character = static_cast<int>(d->targetHumanToUnlock);
    } else if (d->currentHumanUnlockProgress == 2) {
        from = 0.33f, to = 0.66f, character = static_cast<int>(d->targetHumanToUnlock);
    }
    // The bonus shifts both ends of the stretch, and each is capped at a full bar.
    if (d->isPercentIncrease) {
        from = std::min(1.0f, from + kPercentBonus);
        to = std::min(1.0f, to + kPercentBonus);
    }
    // The silhouette and its dark backing show the same character.
    if (charImageObject && character >= 0 && character < static_cast<int>(charSpriteList.size()))
        for (rs::UiImage* img : charImageObject->getComponentsInChildren<rs::UiImage>(true))
            img->setSprite(charSpriteList[static_cast<size_t>(character)].get());
    SetCharFill(from);

    rs::Ref<CanvasVictory> self(this);
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    fillTween_ = tweens
                     .fromTo<float>(from, to, kFillSeconds,
                                    [self](float v) {
                                        if (self) self->SetCharFill(v);
                                    })
                     .setEase(rs::Ease::Linear)
                     .setLink(gameObject())
                     .onComplete([self, to] {
                         if (!self) return;
                         // Tells a full bar from the partial ends at 0.33 and 0.66, with a margin
                         // so that it does not hang on an exact float comparison.
                         if (to > 0.99f) self->UnlockCongrats();
                         self->engine().scheduler().after(self->gameObject(), kButtonsAfterFill, [self] {
                             if (!self) return;
                             rs::TweenManager& tw = self->engine().system<rs::TweenManager>();
                             setGroup(self->okayButtonCanvasGroup, 0.0f, false);
                             if (self->okayButton) self->okayButton->interactable = false;
                             if (rs::CanvasGroup* g = self->charPercentButtonCanvasGroup.get()) {
                                 g->interactable = true;
                                 rs::Ref<rs::CanvasGroup> group(g);
                                 tw.fromTo<float>(0.0f, 1.0f, kButtonsFade,
                                                  [group](float a) {
                                                      if (group) group->alpha = a;
                                                  })
                                     .setEase(rs::Ease::Linear)
                                     .setLink(self->gameObject());
                             }
                             self->engine().scheduler().after(self->gameObject(), kOkayAfterButtons, [self] {
                                 if (!self) return;
                                 if (self->okayButton) self->okayButton->interactable = true;
                                 rs::CanvasGroup* g = self->okayButtonCanvasGroup.get();
                                 if (!g) return;
                                 g->interactable = true;
                                 rs::Ref<rs::CanvasGroup> group(g);
                                 self->engine()
                                     .system<rs::TweenManager>()
                                     .fromTo<float>(0.0f, 1.0f, kButtonsFade,
                                                    [group](float a) {
                                                        if (group) group->alpha = a;
                                                    })
                                     .setEase(rs::Ease::Linear)
                                     .setLink(self->gameObject());
                             });
                         });
                     });
    banner();
}

// Swaps the locked view for the unlocked one. It is reached from the end of the fill and from the
// plus button's reward, so it relies on neither the tween nor the saved progress.
void CanvasVictory::UnlockCongrats() {
    setShown(charLockButtonObject, false);
    setShown(charUnlockButtonObject, true);
    setShown(charLockTopBannerObject, false);
    setShown(charUnlockTopBannerObject, true);
    if (confetti) confetti->Play();
    playSound(SoundType::FireWorkShopee);
    // The character's model takes the silhouette's place where a model stage exists; without one
    // the full silhouette stays.
    if (ModelIconic* stage = ModelIconic::cur.get()) {
        setShown(charImageObject, false);
        stage->Enable(true);
        if (rs::UiImage* model = charModelImage.get()) {
            // The member keeps hold of the picture for as long as the image shows it, since the
            // image is handed the bare pointer. OnCloseCanvas undoes this in the reverse order.
            modelPicture_ = stage->Picture();
            if (modelPicture_) model->setSprite(modelPicture_.get());
            model->gameObject().setActive(true);
        }
    }
    if (UIManager* ui = UIManager::ins.get()) ui->CloseUI<CanvasGamePlay>();
}

// The reward completes the character at once: the saved state is moved on, the bar jumps to full
// and the unlocked view appears. A failed ad changes nothing, and the buttons stay usable for
// another try.
void CanvasVictory::OnClickPlusTwentyPercent() {
    playClick();
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_increase();
    AdsManager* ads = AdsManager::Ins.get();
    if (!ads) return;
    rs::Ref<CanvasVictory> self(this);
    ads->ShowRewardedAd(
        "victory character more percent",
        [self] {
            if (!self) return;
            AfterIncrease();
            self->isJustDoneCharacter = true;
            // A fill still running would write its own value over the full bar set on the next
            // line.
            self->fillTween_.kill();
            self->SetCharFill(1.0f);
            self->UnlockCongrats();
        },
        [] {});
}

void CanvasVictory::OnCLickGetChar() {
    playClick();
    // Passes the current alpha back in, so the group keeps its look and merely stops taking clicks
    // while the level reloads.
    setGroup(charPercentButtonCanvasGroup, charPercentButtonCanvasGroup ? charPercentButtonCanvasGroup->alpha : 1.0f, false);
    Reload();
}

void CanvasVictory::OnClickNotahnks() {
    playClick();
    setGroup(charPercentButtonCanvasGroup, charPercentButtonCanvasGroup ? charPercentButtonCanvasGroup->alpha : 1.0f, false);
    Reload();
}

// Brings back the panel and victory text that OnOpenCanvas hid for a car sale or a chest, with
// confetti and fireworks. The win sound, the camera switch and the ad banner are not made up for
// here.
void CanvasVictory::ShowBottomPostChest() {
    setShown(panelObject, true);
    EnableVictoryBanner(true);
    if (confetti) confetti->Play();
    playSound(SoundType::FireWorkShopee);
}

// Last step of the flow. Without a GrandManager it does nothing.
void CanvasVictory::Reload() {
    if (GrandManager* flow = GrandManager::ins.get()) flow->ReloadLevel();
}
