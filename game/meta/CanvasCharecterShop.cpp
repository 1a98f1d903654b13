/*
 * Runs the character shop: previews characters on the 3D display, unlocks them for money or a
 * video, and equips the owned ones. Each button handler carries a list index that doubles as the
 * HumanType value, so boxes, saved ownership flags and display agree on one number. Both ways of
 * unlocking end in Own, which writes the save, refreshes the box and passes to CheckEquip, where
 * the choice becomes the current character and the mark moves. The saved data is the shared state;
 * boxes and mark are redrawn from it on each opening.
 */
#include "game/core/Reach.h"
#include "game/meta/CanvasCharecterShop.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/SafeArea.h"
#include "game/audio/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/meta/CharacterShopManager.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/track/FuckingHuman.h"

namespace {
// An index outside the list reads as false, so a saved list shorter than the character enum counts
// the rest as not set: with 3 entries, index 5 gives false.
bool flag(const std::vector<bool>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)];
}
// Searches the enum's name table by value; a value without an entry gives an empty name.
std::string humanName(HumanType type) {
    for (const auto& n : enumNames(type))
        if (n.value == type) return std::string(n.name);
    return {};
}
}  // namespace

// --- A box -----------------------------------------------------------------------------------

void CharacterBox::describe(rs::FieldList<CharacterBox>& f) {
    f.field("humanType", &CharacterBox::humanType)
        .field("rect", &CharacterBox::rect)
        .field("iconImage", &CharacterBox::iconImage)
        .field("lockObject", &CharacterBox::lockObject)
        .field("adsLockObject", &CharacterBox::adsLockObject)
        .field("isAdsUnlock", &CharacterBox::isAdsUnlock)
        .field("cashText", &CharacterBox::cashText)
        .field("cashCost", &CharacterBox::cashCost)
        .field("lockTextObject", &CharacterBox::lockTextObject)
        .field("adsButtonObject", &CharacterBox::adsButtonObject)
        .field("chooseButton", &CharacterBox::chooseButton)
        .field("moneyButton", &CharacterBox::moneyButton)
        .field("adsButton", &CharacterBox::adsButton);
}

// Reads the save on each call rather than keeping a copy, so a box refreshed right after Own
// already sees the new flag. Without a save nothing is owned.
bool CharacterBox::IsOwned() const {
    const GameData* d = savedData();
    return d && flag(d->charaterStateList, static_cast<int>(humanType));
}

// Runs on every opening and again after an unlock. For an owned character only the two locks are
// hidden; price, lock text and video button keep their last state.
void CharacterBox::Initialize() {
    if (IsOwned()) {
        setShown(lockObject, false);
        setShown(adsLockObject, false);
        return;
    }
    // Just one of the two locks shows, chosen by isAdsUnlock. The price is written only for the
    // money lock, a cost of 1000 reading "1000$".
    setShown(lockObject, !isAdsUnlock);
    setShown(adsLockObject, isAdsUnlock);
    if (!isAdsUnlock && cashText) cashText->text = std::to_string(cashCost) + DOLLAR;
    const GameData* d = savedData();
    // A saved flag per character decides whether the lock text and the video button show; they
    // appear and vanish together.
    const bool adsAble = d && flag(d->characterAdsAbleState, static_cast<int>(humanType));
    setShown(lockTextObject, adsAble);
    setShown(adsButtonObject, adsAble);
}

// --- The screen ------------------------------------------------------------------------------

void CanvasCharecterShop::describe(rs::FieldList<CanvasCharecterShop>& f) {
    f.inherit<UICanvasPrime>()
        .field("characterBoxList", &CanvasCharecterShop::characterBoxList)
        .field("markRect", &CanvasCharecterShop::markRect)
        .field("exitButtonRect", &CanvasCharecterShop::exitButtonRect)
        .field("exitButton", &CanvasCharecterShop::exitButton);
}

void CanvasCharecterShop::awake() {
    rs::Ref<CanvasCharecterShop> self(this);
    // The callback holds a Ref and tests it before the call, so a click that outlives the screen
    // does nothing.
    auto bind = [self](const rs::Ref<rs::Button>& button, void (CanvasCharecterShop::*handler)(int), int index) {
        if (button) button->onClick.subscribe([self, handler, index] {
            if (self) (self.get()->*handler)(index);
        });
    };
    // The position in the list becomes the HumanType in Own and CheckEquip, so the list must
    // follow the enum's order. An empty slot is skipped without shifting the boxes after it.
    for (size_t i = 0; i < characterBoxList.size(); ++i) {
        CharacterBox* box = characterBoxList[i].get();
        if (!box) continue;
        const int index = static_cast<int>(i);
        bind(box->chooseButton, &CanvasCharecterShop::OnClickCharacterBox, index);
        bind(box->moneyButton, &CanvasCharecterShop::OnClickMoneyUnlock, index);
        bind(box->adsButton, &CanvasCharecterShop::OnClickAdsUnlock, index);
    }
    if (exitButton) exitButton->onClick.subscribe([self] {
        if (self) self->OnClickExit();
    });
}

void CanvasCharecterShop::start() {
    if (exitButtonRect) rs::fitToSafeArea(*exitButtonRect);
}

void CanvasCharecterShop::OnOpenCanvas() {
    if (CharacterShopManager* display = CharacterShopManager::cur.get()) display->EnterCharacterShop();
    for (const auto& box : characterBoxList)
        if (box) box->Initialize();
    const GameData* d = savedData();
    PutMark(d ? static_cast<int>(d->curHumanType) : 0);
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
}

// Hangs the mark under the box, and that parent is the only record of where it sits; MarkedBox
// reads it back. A bad index or an empty slot leaves the mark where it was.
void CanvasCharecterShop::PutMark(int index) {
    if (!markRect || index < 0 || index >= static_cast<int>(characterBoxList.size()) || !characterBoxList[index]) return;
    rs::Transform& mark = markRect->transform();
    mark.setParent(&characterBoxList[index]->transform(), false);
    // Clears the local pose after the parent change, so the mark lands on the new box with no
    // leftover offset.
    mark.setLocalPosition(rs::Vec3(0.0f));
    mark.setLocalRotation(rs::Quat(1, 0, 0, 0));
    markRect->anchoredPosition = rs::Vec2(0.0f);
}

int CanvasCharecterShop::MarkedBox() const {
    if (!markRect) return -1;
    const rs::Transform* parent = markRect->transform().parent();
    for (size_t i = 0; i < characterBoxList.size(); ++i)
        if (characterBoxList[i] && parent == &characterBoxList[i]->transform()) return static_cast<int>(i);
    return -1;
}

// Previews any character but equips only an owned one. With 0 equipped, choosing an unowned 3
// loads 3 on the display while curHumanType and the mark stay at 0.
void CanvasCharecterShop::CheckEquip(int index) {
    CharacterShopManager* display = CharacterShopManager::cur.get();
    if (display) display->LoadHuman(static_cast<HumanType>(index));
    GameData* d = savedData();
    if (!d) return;
    if (flag(d->charaterStateList, index)) {
        d->curHumanType = static_cast<HumanType>(index);
        if (FuckingHuman* driver = FuckingHuman::cur.get()) driver->Setup();
    }
    PutMark(static_cast<int>(d->curHumanType));
}

void CanvasCharecterShop::OnClickCharacterBox(int index) {
    playClick();
    if (CharacterShopManager* display = CharacterShopManager::cur.get()) display->LoadHuman(static_cast<HumanType>(index));
    CheckEquip(index);
}

void CanvasCharecterShop::Own(int index) {
    GameData* d = savedData();
    if (!d || index < 0 || index >= kHumanTypeCount) return;
    // An older or empty list is grown to one flag per character before the write below, which
    // would otherwise land past its end. Existing flags are kept and new ones start false.
    if (static_cast<int>(d->charaterStateList.size()) <= index) d->charaterStateList.resize(kHumanTypeCount, false);
    d->charaterStateList[static_cast<size_t>(index)] = true;
    if (index < static_cast<int>(characterBoxList.size()) && characterBoxList[index]) characterBoxList[index]->Initialize();
    CheckEquip(index);
}

void CanvasCharecterShop::OnClickMoneyUnlock(int index) {
    playClick();
    GameData* d = savedData();
    if (!d || index < 0 || index >= static_cast<int>(characterBoxList.size()) || !characterBoxList[index]) return;
    const int cost = characterBoxList[index]->CashCost();
    // The exact price is enough: 1000 buys a character costing 1000, while 999 stops here with
    // nothing changed.
    if (d->money < cost) return;
    DataManager::ins->AddMoney(-cost, false);
    Own(index);
}

void CanvasCharecterShop::OnClickAdsUnlock(int index) {
    playClick();
    // Checked against the enum's size, not the row's, because Own can unlock a character that has
    // no box.
    if (index < 0 || index >= kHumanTypeCount) return;
    if (AnalyticsManager* analytics = AnalyticsManager::Ins.get())
        analytics->ads_reward_show_character(humanName(static_cast<HumanType>(index)));
    AdsManager* ads = AdsManager::Ins.get();
    if (!ads) return;
    rs::Ref<CanvasCharecterShop> self(this);
    ads->ShowRewardedAd(
        kPlacement,
        [self, index] {
            if (!self) return;
            self->Own(index);
            GameData* d = savedData();
            if (!d || static_cast<int>(d->targetHumanToUnlock) != index) return;
            // The unlocked character was the one progress was building towards, so the target
            // moves to the first unowned one and progress restarts. With 0, 1 and 3 owned and 2
            // just unlocked, next stops at 4; when all are owned it ends at kHumanTypeCount, one
            // past the last character.
            int next = 0;
            while (next < kHumanTypeCount && flag(d->charaterStateList, next)) ++next;
            d->targetHumanToUnlock = static_cast<HumanType>(next);
            d->currentHumanUnlockProgress = 0;
        },
        nullptr);
}

void CanvasCharecterShop::OnClickExit() {
    playClick();
    if (CharacterShopManager* display = CharacterShopManager::cur.get()) display->ExitCharacterShop();
    Close();
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
}
