/*
 * Drives the character shop through the calls its buttons make, then compares the saved game
 * state, the boxes on the screen and the models in the display, which have to agree. The fixture
 * builds the display once per test, and each test sets the owned characters, the chosen one and
 * the money before opening the screen, since opening is what reads them. One index runs through it
 * all: it picks the owned flag, the box, the model's place and the character type. Tests that loop
 * over cases close the screen and reset the state each time, as both outlive a case.
 */
#include "game/core/AssetHolder.h"
#include "game/meta/CanvasCharecterShop.h"
#include "game/meta/CharacterShopManager.h"
#include "game/track/ManMan.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

// The shop's display built from its content and the shop screen over it.
class CharacterShop : public ScreenFixture {
protected:
    // The asset holder is created before the shop content is instantiated. The step then lets the
    // display start, and the assertion stops the test early if it has not registered itself as
    // current.
    void SetUp() override {
        ScreenFixture::SetUp();
        e.createGameObject("assets").addComponent<AssetHolder>();
        e.system<GameContent>().instantiate("CharacterShop");
        step();
        ASSERT_TRUE(CharacterShopManager::cur);
    }
    // Steps once after opening, so callers see the boxes and the shown model already brought up to
    // date.
    CanvasCharecterShop& open() {
        CanvasCharecterShop* shop = ui->OpenUI<CanvasCharecterShop>();
        EXPECT_NE(shop, nullptr);
        step();
        return *shop;
    }
    CharacterShopManager& display() { return *CharacterShopManager::cur; }
    bool owned(int i) { return game().charaterStateList[i]; }
};

TEST_F(CharacterShop, OpeningShowsTheChosenCharacterAndMarksItsBox) {
    // Character 3 is both owned and chosen, so the display and the mark must land on an index
    // other than the default 0.
    game().charaterStateList[3] = true;
    game().curHumanType = HumanType::TheKing;
    CanvasCharecterShop& shop = open();
    EXPECT_TRUE(display().IsOpen());
    EXPECT_EQ(display().ShownHuman(), 3);
    EXPECT_EQ(shop.MarkedBox(), 3);
    ASSERT_EQ(shop.characterBoxList.size(), size_t(kHumanTypeCount));
    for (int i = 0; i < kHumanTypeCount; ++i) {
        const CharacterBox& box = *shop.characterBoxList[i];
        const bool mine = owned(i);
        // A box shows at most one lock: none when owned, otherwise the video lock or the cash lock
        // according to how it is unlocked. The price text is checked just for the cash kind.
        EXPECT_EQ(box.lockObject->activeSelf(), !mine && !box.isAdsUnlock) << "box " << i;
        EXPECT_EQ(box.adsLockObject->activeSelf(), !mine && box.isAdsUnlock) << "box " << i;
        if (!mine && !box.isAdsUnlock) {
            EXPECT_EQ(box.cashText->text, std::to_string(box.CashCost()) + "$");
        }
    }
    shop.OnClickExit();
    EXPECT_FALSE(display().IsOpen());
    EXPECT_FALSE(ui->IsUICanvasOpened<CanvasCharecterShop>());
}

// Each model is built in its place when first shown, once, and is the character of its box.
TEST_F(CharacterShop, AModelIsBuiltInItsPlaceWhenItsBoxIsFirstShown) {
    // Returns the model standing in place i, or null if the place is absent or still empty. It
    // also checks on each call that no second model was put there.
    auto model = [this](int i) -> const ManMan* {
        const rs::GameObject* place = display().humanModelObjectList[i].get();
        if (!place || place->transform().childCount() == 0) return nullptr;
        EXPECT_EQ(place->transform().childCount(), 1) << "one model in place " << i;
        return place->transform().children()[0]->gameObject().getComponent<ManMan>();
    };
    ASSERT_EQ(display().humanModelObjectList.size(), size_t(kHumanTypeCount));
    for (int i = 0; i < kHumanTypeCount; ++i) EXPECT_FALSE(model(i)) << "nothing built before the shop opens, " << i;
    CanvasCharecterShop& shop = open();
    ASSERT_TRUE(model(0)) << "the chosen character";
    EXPECT_TRUE(model(0)->gameObject().activeInHierarchy());
    for (int i = 1; i < kHumanTypeCount; ++i) EXPECT_FALSE(model(i)) << "boxes not shown build nothing, " << i;
    // Going back to 4 after 2 is the point of this order: if showing a box built its model anew,
    // place 4 would hold two children and the count in the lambda would fail.
    for (int i : {4, 2, 4}) {
        shop.OnClickCharacterBox(i);
        ASSERT_TRUE(model(i));
        EXPECT_EQ(static_cast<int>(model(i)->humanType), i) << "the box's own character";
        EXPECT_TRUE(model(i)->gameObject().activeInHierarchy());
        EXPECT_FALSE(model(0)->gameObject().activeInHierarchy()) << "one model at a time";
    }
    EXPECT_FALSE(model(1));
    EXPECT_FALSE(model(3));
}

TEST_F(CharacterShop, TappingALockedCharacterPreviewsItWithoutChoosingIt) {
    CanvasCharecterShop& shop = open();
    shop.OnClickCharacterBox(4);
    EXPECT_EQ(display().ShownHuman(), 4) << "the locked character's model shows";
    EXPECT_EQ(game().curHumanType, HumanType::Dapperman) << "the chosen character stays";
    EXPECT_EQ(shop.MarkedBox(), 0) << "the mark stays";
    // Ownership is granted while the screen is open, so the tap must read the current state and
    // not what was owned at opening.
    game().charaterStateList[2] = true;
    shop.OnClickCharacterBox(2);
    EXPECT_EQ(game().curHumanType, HumanType::F1_Racer) << "an owned character is chosen";
    EXPECT_EQ(shop.MarkedBox(), 2);
}

TEST_F(CharacterShop, TheMoneyButtonBuysOnlyWithTheWholePrice) {
    struct Case {
        int money;
        bool buys;
    };
    // One short of the price, the exact price and more than it. The last leaves 500, which shows
    // that the price is taken and not the whole balance.
    for (const Case& c : {Case{999, false}, Case{1000, true}, Case{1500, true}}) {
        SCOPED_TRACE("money " + std::to_string(c.money));
        // A purchase in one case would carry into the next, so ownership, choice and money are all
        // set back before the screen opens.
        game().charaterStateList.assign(kHumanTypeCount, false);
        game().charaterStateList[0] = true;
        game().curHumanType = HumanType::Dapperman;
        game().money = c.money;
        CanvasCharecterShop& shop = open();
        CharacterBox& box = *shop.characterBoxList[1];
        ASSERT_FALSE(box.isAdsUnlock);
        // Fixes the price at 1000 whatever the content gives, and does so after opening because
        // the box belongs to the screen.
        box.cashCost = 1000;
        shop.OnClickMoneyUnlock(1);
        EXPECT_EQ(owned(1), c.buys);
        EXPECT_EQ(game().money, c.buys ? c.money - 1000 : c.money);
        EXPECT_EQ(game().curHumanType, c.buys ? HumanType::BadBoi : HumanType::Dapperman);
        EXPECT_EQ(shop.MarkedBox(), c.buys ? 1 : 0);
        EXPECT_EQ(box.lockObject->activeSelf(), !c.buys);
        shop.OnClickExit();
    }
}

TEST_F(CharacterShop, AVideoUnlockOfTheVictoryTargetMovesTheTargetOnAndABuyDoesNot) {
    struct Case {
        int index;
        bool byVideo;
        int targetAfter, progressAfter;
    };
    // Owned: Dapperman only. F1_Racer's box unlocks by video, BadBoi's by money.
    for (const Case& c : {Case{2, true, 1, 0}, Case{1, false, 1, 2}}) {
        SCOPED_TRACE("box " + std::to_string(c.index));
        game().charaterStateList = {true, false, false, false, false};
        game().targetHumanToUnlock = static_cast<HumanType>(c.index);
        game().currentHumanUnlockProgress = 2;
        game().money = 5000;
        CanvasCharecterShop& shop = open();
        ASSERT_EQ(shop.characterBoxList[c.index]->isAdsUnlock, c.byVideo);
        if (c.byVideo) {
            shop.OnClickAdsUnlock(c.index);
            watchAndClose();
        } else {
            shop.OnClickMoneyUnlock(c.index);
        }
        EXPECT_TRUE(owned(c.index));
        EXPECT_EQ(static_cast<int>(game().curHumanType), c.index) << "the new character is chosen";
        EXPECT_EQ(static_cast<int>(game().targetHumanToUnlock), c.targetAfter);
        EXPECT_EQ(game().currentHumanUnlockProgress, c.progressAfter);
        shop.OnClickExit();
    }
    // Counted over both cases together, so the single event belongs to the video unlock and the
    // purchase adds none.
    const auto names = eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "ads_reward_show_character"), 1);
}

TEST_F(CharacterShop, AFailedVideoUnlocksNothing) {
    // Makes the local ads fail to fill before the button is pressed. The half second afterwards
    // leaves time for a late reward to show up, and none may.
    localAds().setFill(rs::AdFill::Fail);
    CanvasCharecterShop& shop = open();
    shop.OnClickAdsUnlock(2);
    seconds(0.5);
    EXPECT_FALSE(owned(2));
    EXPECT_EQ(game().curHumanType, HumanType::Dapperman);
}

}  // namespace
