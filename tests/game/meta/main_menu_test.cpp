#include "engine/ui/Canvas.h"
#include "game/core/GrandManager.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/screens/CanvasGamePlay.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using M = CanvasMainMenu::Marker;

TEST(MainMenuBar, BlockOfFourTable) {
    struct Case {
        int level, first;
        float fill;
        std::array<M, 4> markers;
    };
    for (const Case& c : {Case{0, 1, 0.0f, {M::Cur, M::Lock, M::Lock, M::BigLock}},
                          Case{1, 1, 0.33333f, {M::Unlock, M::Cur, M::Lock, M::BigLock}},
                          Case{2, 1, 0.66666f, {M::Unlock, M::Unlock, M::Cur, M::BigLock}},
                          Case{3, 1, 1.0f, {M::Unlock, M::Unlock, M::Unlock, M::BigCur}},
                          Case{7, 5, 1.0f, {M::Unlock, M::Unlock, M::Unlock, M::BigCur}},
                          Case{8, 9, 0.0f, {M::Cur, M::Lock, M::Lock, M::BigLock}},
                          Case{42, 41, 0.66666f, {M::Unlock, M::Unlock, M::Cur, M::BigLock}}}) {
        const CanvasMainMenu::Bar bar = CanvasMainMenu::BarFor(c.level);
        EXPECT_EQ(bar.firstNumber, c.first) << "level " << c.level;
        EXPECT_FLOAT_EQ(bar.fill, c.fill) << "level " << c.level;
        EXPECT_EQ(bar.markers, c.markers) << "level " << c.level;
    }
}

class MainMenu : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        RunSeams::startRunning = [this] { ++starts; };
        RunSeams::assignOnFirstClickAction = [this](std::function<void()> a) { firstClick = std::move(a); };
        ui->OpenUI<CanvasFloatingCurrency>();
    }
    CanvasMainMenu& openMenu() {
        CanvasMainMenu* m = ui->OpenUI<CanvasMainMenu>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    int starts = 0;
    std::function<void()> firstClick;
};

TEST_F(MainMenu, LevelEightShowsFiveToEightFullBarAndTheBigMarkerCurrent) {
    game().level = 7;
    CanvasMainMenu& m = openMenu();
    ASSERT_EQ(m.levelTextList.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.levelTextList[i]->text, std::to_string(5 + i));
    EXPECT_FLOAT_EQ(m.barFillImage->fillAmount, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.levelImage[i]->sprite.image, image("MarkerDone"));
    EXPECT_EQ(m.levelImage[3]->sprite.image, image("MarkerBigCurrent"));
    EXPECT_FALSE(m.playButtonObject->activeSelf());
    EXPECT_TRUE(m.tutObject->activeSelf()) << "the hint shows while HomeTut is never written";
}

TEST_F(MainMenu, FirstLaunchSkipsTheMenuAndStartsWithTheTutorial) {
    CanvasGamePlay* hud = ui->OpenUI<CanvasGamePlay>();
    CanvasMainMenu& m = openMenu();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(prefs().getInt("InToGame"), 2710);
    EXPECT_FALSE(m.gameObject().activeSelf());
    EXPECT_TRUE(hud->tutObject->activeSelf());
    EXPECT_FALSE(firstClick == nullptr) << "the tutorial waits for the first touch";
    const auto names = eventNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "level_start"), names.end());
}

TEST_F(MainMenu, LaterLaunchOnLevelZeroWaitsForATapThatStartsTheRunOnce) {
    prefs().setInt("InToGame", 2710);
    CanvasGamePlay* hud = ui->OpenUI<CanvasGamePlay>();
    int jumps = 0;
    RunSeams::driverJump = [&] { ++jumps; };
    CanvasMainMenu& m = openMenu();
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(m.IsOpening());
    EXPECT_TRUE(eventNames().empty());
    ASSERT_TRUE(firstClick);
    firstClick();
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(eventNames().back(), "level_start");
    EXPECT_FALSE(m.canvasGroup->interactable);
    EXPECT_FALSE(hud->tutObject->activeSelf());
    firstClick();  // a stale second run of the action does not start twice
    EXPECT_EQ(starts, 1);
    seconds(0.36);
    EXPECT_NEAR(m.canvasGroup->alpha, 0.5f, 0.05f);
    EXPECT_TRUE(m.IsOpening());
    seconds(0.7);
    EXPECT_FALSE(m.IsOpening()) << "gone 1 s after the start";
}

TEST_F(MainMenu, WithoutTheHudNoTapIsArmed) {
    game().level = 3;
    openMenu();
    EXPECT_FALSE(firstClick);
    EXPECT_EQ(starts, 0);
}

TEST_F(MainMenu, StartEntersTheLevelsIntroCard) {
    prefs().setInt("InToGame", 2710);
    RunSeams::isSurvivalLevel = [] { return true; };
    std::vector<bool> pauses;
    RunSeams::pauseRunning = [&](bool p) { pauses.push_back(p); };
    ui->OpenUI<CanvasGamePlay>();
    openMenu();
    firstClick();
    EXPECT_EQ(pauses, std::vector<bool>{true});
}

TEST_F(MainMenu, AfterACarTradeTheMenuOpensTheHouseAndTheBannerWaitsForItsExit) {
    rs::GameObject& g = e.createGameObject("grand");
    g.addComponent<GrandManager>().IsInstaShowroom = true;
    step();
    game().level = 2;
    int houses = 0;
    std::function<void()> onCloseHome;
    RunSeams::enterHouse = [&] { ++houses; };
    RunSeams::setOnCloseHome = [&](std::function<void()> f) { onCloseHome = std::move(f); };
    const int before = ads->bannerRequests;
    openMenu();
    EXPECT_EQ(houses, 1);
    EXPECT_EQ(ads->bannerRequests, before);
    ASSERT_TRUE(onCloseHome);
    onCloseHome();
    EXPECT_EQ(ads->bannerRequests, before + 1);
}

TEST_F(MainMenu, PixieOfferCoversTheTopBarAndDenialRestoresIt) {
    game().level = 2;
    CanvasMainMenu& m = openMenu();
    rs::Canvas* topCanvas = CanvasFloatingCurrency::cur->gameObject().getComponent<rs::Canvas>();
    const int order = topCanvas->sortingOrder;
    m.ShowPixieOffer();
    EXPECT_TRUE(m.isPixieOffer);
    EXPECT_TRUE(m.pixiePanel->activeSelf());
    EXPECT_EQ(topCanvas->sortingOrder, -1);
    m.OnClickPixie();  // ignored while the offer is open
    m.OnCLickPixieOfferDenied();
    EXPECT_FALSE(m.isPixieOffer);
    EXPECT_EQ(topCanvas->sortingOrder, order);
    seconds(0.5);
    EXPECT_FALSE(m.pixiePanel->activeSelf());
    EXPECT_EQ(m.pixieButtonRect->anchoredPosition, m.pixieButtonRootPos);
}

}  // namespace
