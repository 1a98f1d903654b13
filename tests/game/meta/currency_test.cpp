/*
 * Tests the bar that shows money and keys above other screens, and the closing panel that counts
 * what a run earned and offers to double it. Starting balances are written into the record before
 * a canvas opens; later changes go through the data manager, whose notifications refresh the
 * texts. Tests advance time with step and seconds, then read texts, transforms and active flags.
 * The second fixture extends the first because the panel hides the bar's money while it is open
 * and restores it on closing.
 */
#include <algorithm>

#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/CanvasSubMoney.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

class Currency : public ScreenFixture {
protected:
    // Also used to reopen the bar: a test that closed it keeps using its first reference, so
    // opening again has to yield the same object.
    CanvasFloatingCurrency& top() {
        CanvasFloatingCurrency* t = ui->OpenUI<CanvasFloatingCurrency>();
        EXPECT_NE(t, nullptr);
        return *t;
    }
};

TEST_F(Currency, DisplayStatesTable) {
    CanvasFloatingCurrency& t = top();
    using S = CurrencyDisplayState;
    struct Case {
        S state;
        bool money, key, ads;
    };
    for (const Case c : {Case{S::OnlyMoney, true, false, false}, Case{S::MoneyKey, true, true, false},
                         Case{S::MoneyAdsMainMenu, true, false, true}, Case{S::MoneyAdsInShop, true, false, true},
                         Case{S::NoneAbove, false, false, false}}) {
        CanvasFloatingCurrency::SetDisplayState(c.state);
        EXPECT_EQ(t.moneyObject->activeSelf(), c.money) << static_cast<int>(c.state);
        EXPECT_EQ(t.keyObject->activeSelf(), c.key) << static_cast<int>(c.state);
        EXPECT_EQ(t.adsObject->activeSelf(), c.ads) << static_cast<int>(c.state);
    }
    // Both ad states gave the same three flags in the table, so anchor, position and parent are
    // what tell them apart.
    CanvasFloatingCurrency::SetDisplayState(S::MoneyAdsMainMenu);
    EXPECT_EQ(t.adsRect->anchorMin, rs::Vec2(1, 0.5f));
    EXPECT_EQ(t.adsRect->anchoredPosition, t.mainMenuPos);
    EXPECT_EQ(t.adsRect->transform().parent(), &t.canvasRect->transform());
    CanvasFloatingCurrency::SetDisplayState(S::MoneyAdsInShop);
    EXPECT_EQ(t.adsRect->anchorMin, rs::Vec2(0, 1));
    EXPECT_EQ(t.adsRect->anchoredPosition, t.ingamePos);
    EXPECT_EQ(t.adsRect->transform().parent(), &t.topRect->transform());
}

// No bar exists here, so the three calls run with nothing behind cur; reaching the last check
// shows they neither dereference it nor create one.
TEST_F(Currency, StaticsDoNothingWhileClosedOrNeverOpened) {
    CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::NoneAbove);
    CanvasFloatingCurrency::PoppingMoney();
    CanvasFloatingCurrency::SingleMoneyPop();
    EXPECT_FALSE(CanvasFloatingCurrency::cur);
}

TEST_F(Currency, CountersFollowTheRecordAndOnlyEffectsBurst) {
    game().money = 40;
    game().key = 2;
    CanvasFloatingCurrency& t = top();
    EXPECT_EQ(t.moneyText->text, "40$");
    EXPECT_EQ(t.keyText->text, "2");
    // 40 + 25 = 65. The false flag still refreshes the text but plays no burst; the true one below
    // gives 75 and the first play.
    data->AddMoney(25, false);
    EXPECT_EQ(t.moneyText->text, "65$");
    EXPECT_EQ(t.moneyEffect->plays(), 0);
    data->AddMoney(10, true);
    EXPECT_EQ(t.moneyText->text, "75$");
    EXPECT_EQ(t.moneyEffect->plays(), 1);
    data->AddKey(1, true);
    EXPECT_EQ(t.keyText->text, "3");
    ui->CloseUI<CanvasFloatingCurrency>();
    // The purse moves on to 80 while the closed bar keeps its old 75, so reopening has to read the
    // record afresh.
    data->AddMoney(5, true);
    EXPECT_EQ(t.moneyText->text, "75$") << "closed: unsubscribed";
    top();
    EXPECT_EQ(t.moneyText->text, "80$");
    data->AddMoney(1, false);
    EXPECT_EQ(t.moneyText->text, "81$") << "reopening subscribes once, not twice";
}

TEST_F(Currency, SecondPunchFinishesTheFirstAndStartsFromRest) {
    CanvasFloatingCurrency& t = top();
    rs::Transform& money = t.moneyRect->transform();
    CanvasFloatingCurrency::PoppingMoney();
    step(4);
    EXPECT_GT(money.localScale().x, 1.01f);
    // This lands in mid-swing. The scale must return to 1 before the new punch begins, or the
    // enlarged size would be taken as rest and the text would stay too big.
    CanvasFloatingCurrency::PoppingMoney();
    EXPECT_FLOAT_EQ(money.localScale().x, 1.0f);
    step(3);
    EXPECT_GT(money.localScale().x, 1.0f);
    seconds(0.3);
    EXPECT_NEAR(money.localScale().x, 1.0f, 1e-5);
}

TEST_F(Currency, LevelCaptionCountsFromOneUpToTheLastLevel) {
    CanvasFloatingCurrency& t = top();
    // The caption is the level plus one and has to be computed wider than int: 2147483647 + 1
    // would overflow, while the text must read 2147483648.
    for (const auto& [level, shown] : {std::pair{0, "LEVEL 1"}, std::pair{std::numeric_limits<int>::max(), "LEVEL 2147483648"}}) {
        game().level = level;
        CanvasFloatingCurrency::EnableLevelText(true);
        EXPECT_EQ(t.levelText->text, shown);
    }
}

TEST_F(Currency, LevelCaptionRestsThenSlidesToItsRunPlace) {
    game().level = 7;
    CanvasFloatingCurrency& t = top();
    CanvasFloatingCurrency::EnableLevelText(true);
    EXPECT_EQ(t.levelText->text, "LEVEL 8");
    EXPECT_EQ(t.levelRect->anchoredPosition, t.levelRootPos);
    EXPECT_EQ(t.levelRect->transform().localScale(), t.levelRootScale);
    CanvasFloatingCurrency::ShiftingLeveltext();
    // The slide is near its middle after 0.21 s, so y is compared with the midpoint of the two
    // places. A further 0.3 s passes its end, where exact equality is required.
    seconds(0.21);
    EXPECT_NEAR(t.levelRect->anchoredPosition.y, (t.levelRootPos.y + t.levelTarPos.y) / 2, 10.0f) << "linear, within a frame";
    seconds(0.3);
    EXPECT_EQ(t.levelRect->anchoredPosition, t.levelTarPos);
    EXPECT_EQ(t.levelRect->transform().localScale(), t.levelTarScale);
    CanvasFloatingCurrency::EnableLevelText(false);
    EXPECT_FALSE(t.levelObject->activeSelf());
}

TEST_F(Currency, FailedMoneyVideoReenablesTheButtonAndWatchedOneGivesFiveHundred) {
    game().money = 10;
    CanvasFloatingCurrency& t = top();
    // The fill mode sets the outcome of the next request. The answer comes with the following
    // step, which leaves a moment to see the button greyed.
    localAds().setFill(rs::AdFill::Fail);
    t.OnCLickMoneyAds();
    EXPECT_FALSE(t.moneyButton->interactable) << "greyed while the video is asked for";
    step();
    EXPECT_TRUE(t.moneyButton->interactable) << "a failed video gives the button back";
    EXPECT_EQ(game().money, 10);

    localAds().setFill(rs::AdFill::Watch);
    t.OnCLickMoneyAds();
    step();
    ASSERT_TRUE(localAds().showing());
    EXPECT_EQ(localAds().placement(), "more money");
    EXPECT_EQ(game().money, 10) << "nothing before the video is closed";
    watchAndClose();
    // 10 + 500 = 510, and the effect has played once in all, so the failed attempt gave no burst.
    // The event count of two does include that attempt.
    EXPECT_EQ(game().money, 510);
    EXPECT_TRUE(t.moneyButton->interactable);
    EXPECT_EQ(t.moneyEffect->plays(), 1);
    const auto names = eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "ads_reward_show_gold"), 2) << "one event per tap, sent for real";
}

class SubMoney : public Currency {
protected:
    // The purse is set before the panel opens, so this sum is its zero point: with 100 in the
    // purse it still starts at 0$. The bar is opened first so that there is money for the panel to
    // hide.
    CanvasSubMoney& open(int money) {
        game().money = money;
        top();
        CanvasSubMoney* s = ui->OpenUI<CanvasSubMoney>();
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // Counts callback runs; a value above 1 would mean that a button and the countdown both closed
    // the panel.
    int closes = 0;
    std::function<void()> onClose() {
        return [this] { ++closes; };
    }
};

TEST_F(SubMoney, CountsTheRoadsMoneyAndHidesTheTopBar) {
    CanvasSubMoney& s = open(100);
    EXPECT_EQ(s.preMoneyText->text, "0$");
    EXPECT_FALSE(CanvasFloatingCurrency::cur->moneyObject->activeSelf());
    // 30 + 12 = 42 is shown although the purse holds 142: the panel shows the gain since it
    // opened.
    data->AddMoney(30, true);
    data->AddMoney(12, true);
    EXPECT_EQ(s.preMoneyText->text, "42$");
    s.OpenPostBanner(onClose());
    EXPECT_TRUE(s.postPanelObject->activeSelf());
    EXPECT_FALSE(s.prePanelObject->activeSelf());
    EXPECT_EQ(s.postMoneyText->text, "42$");
}

TEST_F(SubMoney, CountdownRunsOutClosesAndCallsBackOnce) {
    CanvasSubMoney& s = open(0);
    s.OpenPostBanner(onClose());
    // Half of the five seconds, so the image is half full and the clock stands midway between the
    // two x limits held in clockMinMaxXPos. Another 2.7 s makes 5.2 and passes the end.
    seconds(2.5);
    EXPECT_NEAR(s.sliderImage->fillAmount, 0.5f, 0.02f);
    EXPECT_NEAR(s.clockRect->anchoredPosition.x,
                s.clockMinMaxXPos.x + 0.5f * (s.clockMinMaxXPos.y - s.clockMinMaxXPos.x), 15.0f);
    EXPECT_EQ(s.clockRect->anchoredPosition.y, s.clockYPos);
    seconds(2.7);
    EXPECT_FALSE(s.IsOpening());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(CanvasFloatingCurrency::cur->moneyObject->activeSelf()) << "top bar back to money";
}

TEST_F(SubMoney, PlainGetKeepsTheMoneyAndTheCountdownCannotFireLater) {
    CanvasSubMoney& s = open(50);
    data->AddMoney(20, false);
    s.OpenPostBanner(onClose());
    s.OnCLickGetNormal();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(s.IsOpening());
    // Six seconds is longer than the whole countdown, so a timer left running after the button
    // would raise closes to 2.
    seconds(6);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(game().money, 70);
}

TEST_F(SubMoney, FailedVideoResumesTheCountdownWhereItStopped) {
    CanvasSubMoney& s = open(0);
    s.OpenPostBanner(onClose());
    seconds(2);
    const float before = s.countDown();
    localAds().setFill(rs::AdFill::Fail);
    s.OnLClickGetPlus();
    EXPECT_NEAR(s.countDown(), before, 1e-6) << "paused while the video is asked for";
    step();
    // The countdown loses 0.2 a second, a fifth of the whole, which is about 0.0033 in one frame
    // of a sixtieth.
    EXPECT_NEAR(s.countDown(), before - 0.2f / 60, 1e-4) << "the failure arrives and the countdown runs one frame on";
    seconds(1);
    EXPECT_NEAR(s.countDown(), before - 0.2f, 0.02f) << "resumed from the same point, not from 5 s";
    EXPECT_EQ(closes, 0);
}

TEST_F(SubMoney, WatchedVideoDoublesTheRoadsMoney) {
    CanvasSubMoney& s = open(100);
    data->AddMoney(40, false);
    s.OpenPostBanner(onClose());
    // The reward handler is called directly, so no video runs. 100 + 40 = 140, and the reward adds
    // the earned 40 again for 180; doubling the whole purse would give 280.
    s.OnGetPlusRewarded();
    EXPECT_EQ(game().money, 180);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(s.IsOpening());
    seconds(6);
    EXPECT_EQ(closes, 1);
}

TEST_F(SubMoney, NothingCollectedOffersZeroAndTheVideoAddsNothing) {
    CanvasSubMoney& s = open(300);
    s.OpenPostBanner(onClose());
    EXPECT_EQ(s.postMoneyText->text, "0$");
    // Twice nothing is nothing: the 300 held at opening is not part of the earnings.
    s.OnGetPlusRewarded();
    EXPECT_EQ(game().money, 300);
}

}  // namespace
