/*
 * Shows money, keys and the level caption, and lets other code drive them through static methods
 * that act on the shared cur. Opening sets cur and subscribes to DataManager's money and key
 * events, whose handlers rewrite the counters; closing unsubscribes. Only destruction clears cur,
 * so a static call still reaches a closed bar that exists. The caption is first put at its rest
 * place by EnableLevelText and then moved to its target by ShiftingLeveltext when a run starts.
 */
#include "game/meta/CanvasFloatingCurrency.h"

#include <algorithm>

#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/UIManager.h"
#include "game/screens/CanvasSetting.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"

void CanvasFloatingCurrency::describe(rs::FieldList<CanvasFloatingCurrency>& f) {
    f.inherit<UICanvasPrime>()
        .field("moneyObject", &CanvasFloatingCurrency::moneyObject)
        .field("moneyText", &CanvasFloatingCurrency::moneyText)
        .field("keyText", &CanvasFloatingCurrency::keyText)
        .field("keyObject", &CanvasFloatingCurrency::keyObject)
        .field("adsObject", &CanvasFloatingCurrency::adsObject)
        .field("adsRect", &CanvasFloatingCurrency::adsRect)
        .field("settingButtonObject", &CanvasFloatingCurrency::settingButtonObject)
        .field("levelObject", &CanvasFloatingCurrency::levelObject)
        .field("levelText", &CanvasFloatingCurrency::levelText)
        .field("levelRect", &CanvasFloatingCurrency::levelRect)
        .field("canvasRect", &CanvasFloatingCurrency::canvasRect)
        .field("moneyEffect", &CanvasFloatingCurrency::moneyEffect)
        .field("singleMoneyEffect", &CanvasFloatingCurrency::singleMoneyEffect)
        .field("moneyRect", &CanvasFloatingCurrency::moneyRect)
        .field("singleMoneyRect", &CanvasFloatingCurrency::singleMoneyRect)
        .field("moneyButton", &CanvasFloatingCurrency::moneyButton)
        .field("settingButton", &CanvasFloatingCurrency::settingButton)
        .field("topRect", &CanvasFloatingCurrency::topRect)
        .field("mainMenuPos", &CanvasFloatingCurrency::mainMenuPos)
        .field("ingamePos", &CanvasFloatingCurrency::ingamePos)
        .field("levelRootPos", &CanvasFloatingCurrency::levelRootPos)
        .field("levelTarPos", &CanvasFloatingCurrency::levelTarPos)
        .field("levelRootScale", &CanvasFloatingCurrency::levelRootScale)
        .field("levelTarScale", &CanvasFloatingCurrency::levelTarScale);
}

// Only the x of levelRootPos is scaled, once, before the caption methods use it: an authored -270
// on a 1440-wide canvas becomes -360. The target place is used as authored.
void CanvasFloatingCurrency::awake() {
    // The caption's rest place is authored for a 1080-wide screen.
    if (canvasRect) levelRootPos.x = levelRootPos.x / 1080.0f * canvasRect->size().x;
    rs::Ref<CanvasFloatingCurrency> self(this);
    if (settingButton) settingButton->onClick.subscribe([self] {
        if (self) self->OnCLickSetting();
    });
    if (moneyButton) moneyButton->onClick.subscribe([self] {
        if (self) self->OnCLickMoneyAds();
    });
}

// The counters and the settings button sit below a notch or a status bar.
void CanvasFloatingCurrency::start() {
    const rs::Canvas* canvas = canvasRect ? canvasRect->canvas() : nullptr;
    if (topRect && canvas) ExtensionMethodUltimate::SafeAreaParentAdoption(*topRect, *canvas);
}

void CanvasFloatingCurrency::OnOpenCanvas() {
    cur = rs::Ref<CanvasFloatingCurrency>(this);
    // Drops any earlier subscription first, so opening twice without a close between does not
    // leave two handlers that each play the burst and the sound.
    DataManager::onMoneyChange.unsubscribe(moneySub_);
    DataManager::onKeyChange.unsubscribe(keySub_);
    rs::Ref<CanvasFloatingCurrency> self(this);
    moneySub_ = DataManager::onMoneyChange.subscribe([self](bool effect) {
        if (self) self->UpdateMoney(effect);
    });
    keySub_ = DataManager::onKeyChange.subscribe([self](bool effect) {
        if (self) self->UpdateKey(effect);
    });
    // The events report only changes, so the counters are filled here once. Passing false keeps
    // the opening free of burst and sound.
    UpdateMoney(false);
    UpdateKey(false);
    // Undoes what an earlier showing may have left behind: a counter caught in the middle of
    // PoppingMoney's punch, or a button OnCLickMoneyAds had switched off.
    if (moneyRect) moneyRect->transform().setLocalScale(rs::Vec3(1));
    if (moneyButton) moneyButton->interactable = true;
}

// Can run twice, on close and again from onDestroy; zeroing the ids keeps the second pass from
// reusing old ones.
void CanvasFloatingCurrency::OnCloseCanvas() {
    DataManager::onMoneyChange.unsubscribe(moneySub_);
    DataManager::onKeyChange.unsubscribe(keySub_);
    moneySub_ = keySub_ = 0;
}

void CanvasFloatingCurrency::onDestroy() {
    OnCloseCanvas();
    // Cleared only when it still points here, since another bar may have opened in the meantime
    // and taken cur over.
    if (cur.get() == this) cur = {};
}

// The text follows the saved amount on every call; withEffect adds only the coin burst and the
// sound.
void CanvasFloatingCurrency::UpdateMoney(bool withEffect) {
    if (!DataManager::ins) return;
    if (moneyText) moneyText->text = MoneyLabel(DataManager::ins->gameData.money);
    if (!withEffect) return;
    if (moneyEffect) moneyEffect->Play();
    if (AudioManager::ins) AudioManager::ins->PlaySound(SoundType::FloatingMoney);
}

// The flag is there to fit the event's signature and is ignored: keys change without an effect.
void CanvasFloatingCurrency::UpdateKey(bool) {
    if (DataManager::ins && keyText) keyText->text = std::to_string(DataManager::ins->gameData.key);
}

// Money shows in every state but NoneAbove, keys only in MoneyKey, and the video button only in
// the two MoneyAds states. Other states leave the hidden button's parent and position alone.
void CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState state) {
    CanvasFloatingCurrency* c = cur.get();
    if (!c) return;
    using S = CurrencyDisplayState;
    if (c->moneyObject) c->moneyObject->setActive(state != S::NoneAbove);
    if (c->keyObject) c->keyObject->setActive(state == S::MoneyKey);
    const bool ads = state == S::MoneyAdsMainMenu || state == S::MoneyAdsInShop;
    if (c->adsObject) c->adsObject->setActive(ads);
    if (!ads || !c->adsRect) return;
    rs::RectTransform& button = *c->adsRect;
    // One button serves both places. In the menu it hangs from the middle of the canvas's right
    // edge; in the shop it hangs from a corner of topRect, which start() fits to the safe area, so
    // it moves with the counters. Parent and anchors are set before anchoredPosition, because the
    // position is measured from them.
    if (state == S::MoneyAdsMainMenu) {
        if (c->canvasRect) button.transform().setParent(&c->canvasRect->transform(), false);
        button.setAnchors({1, 0.5f}, {1, 0.5f});
        button.anchoredPosition = c->mainMenuPos;
    } else {
        if (c->topRect) button.transform().setParent(&c->topRect->transform(), false);
        button.setAnchors({0, 1}, {0, 1});
        button.anchoredPosition = c->ingamePos;
    }
}

// Switches visibility only, leaving text, place and any running shift as they are. The returned
// state lets the caller put the caption back as it was; without a caption it is false.
bool CanvasFloatingCurrency::ShowLevelText(bool isOn) {
    CanvasFloatingCurrency* c = cur.get();
    if (!c || !c->levelObject) return false;
    const bool was = c->levelObject->activeSelf();
    c->levelObject->setActive(isOn);
    return was;
}

void CanvasFloatingCurrency::EnableLevelText(bool isOn) {
    CanvasFloatingCurrency* c = cur.get();
    if (!c) return;
    if (c->levelObject) c->levelObject->setActive(isOn);
    if (!isOn) return;
    // A shift still running would overwrite the rest place and scale set below on its next step.
    c->levelTween.kill();
    // The saved level counts from 0 and the caption from 1, so 0 reads "LEVEL 1". Widening before
    // the addition keeps the largest int from overflowing.
    if (c->levelText && DataManager::ins) c->levelText->text = LEVEL + std::to_string(static_cast<long long>(DataManager::ins->gameData.level) + 1);
    if (c->levelRect) {
        c->levelRect->anchoredPosition = c->levelRootPos;
        c->levelRect->transform().setLocalScale(c->levelRootScale);
    }
}

// One value running from 0 to 1 drives both place and scale, so they arrive together. Any earlier
// shift is stopped first, as two would write the same rect.
void CanvasFloatingCurrency::ShiftingLeveltext() {
    CanvasFloatingCurrency* c = cur.get();
    if (!c || !c->levelRect) return;
    rs::Ref<CanvasFloatingCurrency> self(c);
    c->levelTween.kill();
    c->levelTween = c->engine()
                        .system<rs::TweenManager>()
                        .fromTo<float>(0.0f, 1.0f, 0.42,
                                       [self](float v) {
                                           if (!self || !self->levelRect) return;
                                           // At v = 0.5 the caption is halfway: a scale going from
                                           // 1 to 0.6 stands at 0.8. The clamp keeps it from
                                           // passing either end.
                                           const float t = std::clamp(v, 0.0f, 1.0f);
                                           self->levelRect->anchoredPosition =
                                               self->levelRootPos + (self->levelTarPos - self->levelRootPos) * t;
                                           self->levelRect->transform().setLocalScale(
                                               self->levelRootScale + (self->levelTarScale - self->levelRootScale) * t);
                                       })
                        .setEase(rs::Ease::Linear)
                        .setLink(c->gameObject());
}

void CanvasFloatingCurrency::SetSettingButton(bool isOn) {
    if (CanvasFloatingCurrency* c = cur.get(); c && c->settingButtonObject) c->settingButtonObject->setActive(isOn);
}

void CanvasFloatingCurrency::PoppingMoney() {
    CanvasFloatingCurrency* c = cur.get();
    if (!c || !c->moneyRect) return;
    // A second pickup finishes the first punch, so the counter always swings from its rest size.
    c->moneyPopTween.kill(true);
    c->moneyPopTween = c->engine().system<rs::TweenManager>().punch(c->moneyRect->transform(), rs::TransformProperty::Scale,
                                                                    rs::Vec3(0.12f), 0.24, 1.0f, 0.0f);
}

// Places the rect before playing, so the burst belongs to the new spot and not to the previous
// one.
void CanvasFloatingCurrency::popAt(const rs::Vec2& canvasPos) {
    if (singleMoneyRect) singleMoneyRect->anchoredPosition = canvasPos;
    if (singleMoneyEffect) singleMoneyEffect->Play();
}

void CanvasFloatingCurrency::SingleMoneyPop(const rs::Vec3& worldPos) {
    CanvasFloatingCurrency* c = cur.get();
    if (!c) return;
    // Without canvasRect there is nothing to convert against, so the burst falls back to (0, 0),
    // the same spot the overload without a position uses.
    c->popAt(c->canvasRect ? ExtensionMethodUltimate::ToCanvasPos(*c->canvasRect, worldPos) : rs::Vec2(0));
}

void CanvasFloatingCurrency::SingleMoneyPop() {
    if (CanvasFloatingCurrency* c = cur.get()) c->popAt({0, 0});
}

void CanvasFloatingCurrency::OnCLickSetting() {
    if (AudioManager::ins) AudioManager::ins->PlaySound(SoundType::CLickButton);
    if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasSetting>();
}

void CanvasFloatingCurrency::OnCLickMoneyAds() {
    if (AudioManager::ins) AudioManager::ins->PlaySound(SoundType::CLickButton);
    // Off while the video is pending, so a second tap cannot request another. The reward, the
    // again callback and the next opening each turn it back on.
    if (moneyButton) moneyButton->interactable = false;
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_gold();
    rs::Ref<CanvasFloatingCurrency> self(this);
    auto again = [self] {
        if (self && self->moneyButton) self->moneyButton->interactable = true;
    };
    // With no ads service no callback would ever come, so the button is released right here.
    if (!AdsManager::Ins) return again();
    AdsManager::Ins->ShowRewardedAd(
        "more money",
        [self] {
            if (self) self->OnMoneyAdsRewarded();
        },
        again);
}

void CanvasFloatingCurrency::OnMoneyAdsRewarded() {
    // The counter is not written here; UpdateMoney does that when onMoneyChange reports the new
    // amount.
    if (DataManager::ins) DataManager::ins->AddMoney(500, true);
    if (moneyButton) moneyButton->interactable = true;
}
