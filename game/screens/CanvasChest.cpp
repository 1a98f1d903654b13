/*
 * Runs the chest screen, where keys held in the shared game data are spent on random money prizes.
 * Opening it hides the refusal button for a while and makes the ad button usable, and each chest
 * click checks the key count afresh, so keys earned from an ad work at once. Closing it hands
 * control back to the victory screen. Callbacks that touch the canvas hold a checked handle, since
 * they can fire after it is gone.
 */
#include "game/screens/CanvasChest.h"

#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/screens/CanvasVictory.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/core/Reach.h"

void CanvasChest::describe(rs::FieldList<CanvasChest>& f) {
    f.inherit<UICanvasPrime>()
        .field("miniChestList", &CanvasChest::miniChestList)
        .field("chestButtons", &CanvasChest::chestButtons)
        .field("noThanksObject", &CanvasChest::noThanksObject)
        .field("noThanksText", &CanvasChest::noThanksText)
        .field("noThanksButton", &CanvasChest::noThanksButton)
        .field("adsButton", &CanvasChest::adsButton);
}

void CanvasChest::awake() {
    rs::Ref<CanvasChest> self(this);
    // The button's index is captured by value and picks the chest at the same place in
    // miniChestList, so the two lists must stay in step.
    for (size_t i = 0; i < chestButtons.size(); ++i)
        if (chestButtons[i]) chestButtons[i]->onClick.subscribe([self, i] {
            if (self) self->OnClickChest(static_cast<int>(i));
        });
    if (adsButton) adsButton->onClick.subscribe([self] {
        if (self) self->OnCLickAdsForMoreKey();
    });
    if (noThanksButton) noThanksButton->onClick.subscribe([self] {
        if (self) self->OnCLickNoThanks();
    });
}

void CanvasChest::OnOpenCanvas() {
    if (noThanksObject) noThanksObject->setActive(false);
    if (noThanksText) noThanksText->color.a = 0.0f;
    rs::Ref<CanvasChest> self(this);
    // The button object appears 3.24 after opening with its text still at alpha 0, and the text is
    // fully visible 0.42 later, at 3.66.
    engine().scheduler().after(gameObject(), kNoThanksDelay, [self] {
        if (!self) return;
        if (self->noThanksObject) self->noThanksObject->setActive(true);
        if (!self->noThanksText) return;
        self->fade_ = self->engine()
                          .system<rs::TweenManager>()
                          .fromTo<float>(0.0f, 1.0f, kNoThanksFade,
                                         [self](float a) {
                                             if (self && self->noThanksText) self->noThanksText->color.a = a;
                                         })
                          .setEase(rs::Ease::Linear)
                          .setLink(self->gameObject());
    });
    CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::MoneyKey);
    if (adsButton) adsButton->interactable = true;
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
}

void CanvasChest::OnClickChest(int index) {
    playClick();
    DataManager* dm = DataManager::ins.get();
    const auto i = static_cast<size_t>(index);
    // With no key left, a bad index or a chest already open, the click makes its sound but costs
    // and pays nothing.
    if (!dm || dm->gameData.key <= 0 || i >= miniChestList.size() || !miniChestList[i] || miniChestList[i]->IsOpened) return;
    dm->AddKey(-1, false);
    // Prizes are multiples of 100: a draw of 3 pays 300.
    const int prize = kPrizeStep * engine().random().range(1, kPrizeSteps + 1);
    dm->AddMoney(prize, false);
    miniChestList[i]->ShowTheFuckingReward(prize);
}

void CanvasChest::OnCLickAdsForMoreKey() {
    // Disabled before the request so a second tap cannot ask for another ad. A failure enables it
    // again, but a reward does not, so it stays off until the screen is next opened.
    if (adsButton) adsButton->interactable = false;
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_key();
    rs::Ref<CanvasChest> self(this);
    auto failed = [self] {
        if (self && self->adsButton) self->adsButton->interactable = true;
    };
    AdsManager* ads = AdsManager::Ins.get();
    if (!ads) return failed();
    ads->ShowRewardedAd(
        "More Key",
        [] {
            playClick();
            // The reward goes to the game data without touching the canvas, so the keys arrive
            // even if the screen has closed meanwhile.
            if (DataManager* dm = DataManager::ins.get()) dm->AddKey(kMoreKeys, true);
        },
        failed);
}

void CanvasChest::OnCLickNoThanks() {
    playClick();
    Close();
}

void CanvasChest::OnCloseCanvas() {
    CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::OnlyMoney);
    // The victory screen shows its bottom part from here, so leaving the chests has to go through
    // this close step.
    if (UIManager* ui = UIManager::ins.get())
        if (CanvasVictory* victory = ui->GetUICanvas<CanvasVictory>()) victory->ShowBottomPostChest();
}
