/*
 * Counts the money gained while the screen is open and then offers to double it. OnOpenCanvas
 * stores the starting balance and keeps a live label through a money subscription; OpenPostBanner
 * swaps to the result panel and starts a countdown. The panel ends through the plain button, a
 * rewarded video or the countdown running out, and each of these passes through RunOnClose to the
 * caller's action. OpenPostBanner relies on the baseline from OnOpenCanvas, so the screen has to
 * be opened first.
 */
#include "game/meta/CanvasSubMoney.h"

#include <utility>

#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/services/AdsManager.h"
#include "game/core/Reach.h"

void CanvasSubMoney::describe(rs::FieldList<CanvasSubMoney>& f) {
    f.inherit<UICanvasPrime>()
        .field("prePanelObject", &CanvasSubMoney::prePanelObject)
        .field("postPanelObject", &CanvasSubMoney::postPanelObject)
        .field("preMoneyText", &CanvasSubMoney::preMoneyText)
        .field("postMoneyText", &CanvasSubMoney::postMoneyText)
        .field("clockRect", &CanvasSubMoney::clockRect)
        .field("clockMinMaxXPos", &CanvasSubMoney::clockMinMaxXPos)
        .field("clockYPos", &CanvasSubMoney::clockYPos)
        .field("sliderImage", &CanvasSubMoney::sliderImage)
        .field("postPopupRect", &CanvasSubMoney::postPopupRect)
        .field("getNormalButton", &CanvasSubMoney::getNormalButton)
        .field("getPlusButton", &CanvasSubMoney::getPlusButton);
}

void CanvasSubMoney::awake() {
    rs::Ref<CanvasSubMoney> self(this);
    if (getNormalButton) getNormalButton->onClick.subscribe([self] {
        if (self) self->OnCLickGetNormal();
    });
    if (getPlusButton) getPlusButton->onClick.subscribe([self] {
        if (self) self->OnLClickGetPlus();
    });
}

// A balance of 500 at opening and 620 now gives 120. Spending in between lowers the result, which
// can go below zero.
int CanvasSubMoney::Gained() const { return savedMoney() - rootMoney; }

void CanvasSubMoney::OnOpenCanvas() {
    if (prePanelObject) prePanelObject->setActive(true);
    if (postPanelObject) postPanelObject->setActive(false);
    // Drops the subscription of an earlier opening, so that opening twice does not leave two
    // handlers behind.
    DataManager::onMoneyChange.unsubscribe(moneySub_);
    rs::Ref<CanvasSubMoney> self(this);
    moneySub_ = DataManager::onMoneyChange.subscribe([self](bool) {
        if (self && self->preMoneyText) self->preMoneyText->text = CanvasFloatingCurrency::MoneyLabel(self->Gained());
    });
    // The baseline for Gained. Taken at every opening, so gains from an earlier one do not count
    // again.
    rootMoney = savedMoney();
    if (preMoneyText) preMoneyText->text = CanvasFloatingCurrency::MoneyLabel(0);
    CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::NoneAbove);
    if (AdsManager::Ins) AdsManager::Ins->ShowBanner(false);
}

void CanvasSubMoney::OpenPostBanner(std::function<void()> onnnnnCloseBanner) {
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    if (postPopupRect) {
        postPopupRect->transform().setLocalScale(rs::Vec3(0));
        tweens.scale(postPopupRect->transform(), 1.0f, 0.32).setEase(rs::Ease::Linear);
    }
    onCloseBanner = std::move(onnnnnCloseBanner);
    if (prePanelObject) prePanelObject->setActive(false);
    if (postPanelObject) postPanelObject->setActive(true);
    if (postMoneyText) postMoneyText->text = CanvasFloatingCurrency::MoneyLabel(Gained());
    rs::Ref<CanvasSubMoney> self(this);
    // An earlier countdown must not run on beside the new one, or both would drive the slider and
    // each could close the panel.
    countDownTween.kill();
    ApplyCountDown(1);
    countDownTween = tweens
                         .fromTo<float>(1.0f, 0.0f, kCountDownSeconds,
                                        [self](float p) {
                                            if (self) self->ApplyCountDown(p);
                                        })
                         .setEase(rs::Ease::Linear)
                         .setLink(gameObject())
                         .onComplete([self] {
                             if (!self) return;
                             // Running out of time counts as the plain choice: the money already
                             // earned stays and no bonus is added.
                             self->Close();
                             self->RunOnClose();
                         });
}

void CanvasSubMoney::ApplyCountDown(float p) {
    countDown_ = p;
    if (sliderImage) sliderImage->fillAmount = p;
    // p = 1 puts the clock at clockMinMaxXPos.y and p = 0 at its x. For a range of -200 to 200, p
    // = 0.25 gives -200 + 0.25 * 400 = -100.
    if (clockRect) clockRect->anchoredPosition = {clockMinMaxXPos.x + p * (clockMinMaxXPos.y - clockMinMaxXPos.x), clockYPos};
}

// The stored action is emptied before it is called, so one that leads back here finds nothing left
// to run. An unset action is skipped.
void CanvasSubMoney::RunOnClose() {
    // Every way out runs the caller's action exactly once.
    if (auto done = std::exchange(onCloseBanner, nullptr)) done();
}

void CanvasSubMoney::OnCLickGetNormal() {
    playClick();
    // Stopped first, so the countdown cannot finish and close the panel as well.
    countDownTween.kill();
    RunOnClose();
    Close();
}

void CanvasSubMoney::OnLClickGetPlus() {
    playClick();
    // Paused rather than killed, so time does not run out during the video and can go on from the
    // same point if no reward comes.
    countDownTween.pause();
    rs::Ref<CanvasSubMoney> self(this);
    auto resume = [self] {
        if (self) self->countDownTween.play();
    };
    // With no ads manager the countdown simply carries on, and the panel can still be left by the
    // plain button or by time.
    if (!AdsManager::Ins) return resume();
    AdsManager::Ins->ShowRewardedAd(
        "Bonus money sub road",
        [self] {
            if (self) self->OnGetPlusRewarded();
        },
        resume);
}

void CanvasSubMoney::OnGetPlusRewarded() {
    // Gained is read before the money is added, so the bonus equals the gain so far: from 500 to
    // 620 it adds 120 and leaves 740.
    if (DataManager::ins) DataManager::ins->AddMoney(Gained(), false);
    CanvasFloatingCurrency::PoppingMoney();
    if (AudioManager::ins) AudioManager::ins->PlaySound(SoundType::FloatingMoney);
    countDownTween.kill();
    RunOnClose();
    Close();
}

void CanvasSubMoney::OnCloseCanvas() {
    DataManager::onMoneyChange.unsubscribe(moneySub_);
    moneySub_ = 0;
    CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::OnlyMoney);
    // Covers a close that did not come from the buttons, where the countdown may still be running.
    countDownTween.kill();
}

// onMoneyChange is static and outlives the screen, so the handler is also removed here in case the
// screen is destroyed without being closed.
void CanvasSubMoney::onDestroy() {
    DataManager::onMoneyChange.unsubscribe(moneySub_);
    moneySub_ = 0;
}
