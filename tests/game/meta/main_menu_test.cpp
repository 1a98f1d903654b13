/*
 * Checks the main menu: its bar of four levels, the first launch that skips it, the tap that
 * starts a run, and how it gives the screen to the house and the shop and takes it back. A finger
 * on the run's touch surface drives the tests, which watch the player's isMovable and the number
 * of level_start events. Opening order matters: the menu arms the starting tap only when
 * CanvasGamePlay is already open. A launch counts as the first when the level is 0 and InToGame
 * has not been written.
 */
#include <algorithm>
#include "engine/ui/Canvas.h"
#include "game/core/AssetHolder.h"
#include "game/core/GrandManager.h"
#include "game/runner/MapTunning.h"
#include "game/meta/CanvasCharecterShop.h"
#include "game/meta/DecorManager.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/track/FuckingHuman.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

using M = CanvasMainMenu::Marker;

// Levels count from 0 and are shown from 1, in blocks of four. For level 42, 42 % 4 is 2, so the
// block starts at 40 and shows 41 first, two markers are done, and the bar is 2/3 full. The last
// level of a block, such as 3 or 7, fills the bar and makes the big marker current.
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

// The menu over the run's touch surface and the player controller, as the gameplay scene has them.
class MainMenu : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The surface comes first because making it also resets the static touch state left by an
        // earlier test.
        touch::makeSurface(e);
        player = &makePlayer();
        // The top bar has to be open for the pixie offer, which changes the sorting order of its
        // canvas.
        ui->OpenUI<CanvasFloatingCurrency>();
        step();
    }
    void TearDown() override {
        // Cur is static and would carry this test's map over into the next one.
        MapInstance::Cur.reset();
        ScreenFixture::TearDown();
    }
    // Also returns the menu when a first launch has already started the run and hidden it.
    CanvasMainMenu& openMenu() {
        CanvasMainMenu* m = ui->OpenUI<CanvasMainMenu>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    // The player's first touch on the run's surface.
    void tap() {
        // Down and up are each followed by a frame of their own, so the surface sees the finger
        // resting before it lifts.
        finger.down();
        step();
        finger.up();
        step();
    }
    long levelStarts() {
        const auto names = eventNames();
        return std::count(names.begin(), names.end(), "level_start");
    }
    PlayerCon* player = nullptr;
    touch::Finger finger{e};
};

TEST_F(MainMenu, LevelEightShowsFiveToEightFullBarAndTheBigMarkerCurrent) {
    game().level = 7;
    CanvasMainMenu& m = openMenu();
    ASSERT_EQ(m.levelTextList.size(), 4u);
    // Level 7 belongs to the block that starts at 4, so the labels read 5, 6, 7 and 8.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.levelTextList[i]->text, std::to_string(5 + i));
    EXPECT_FLOAT_EQ(m.barFillImage->fillAmount, 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.levelImage[i]->sprite.image, image("MarkerDone"));
    EXPECT_EQ(m.levelImage[3]->sprite.image, image("MarkerBigCurrent"));
    EXPECT_FALSE(m.playButtonObject->activeSelf());
    EXPECT_TRUE(m.tutObject->activeSelf()) << "the hint shows while HomeTut is never written";
}

TEST_F(MainMenu, FirstLaunchSkipsTheMenuAndStartsWithTheTutorial) {
    // Opened before the menu, which hands the tutorial hint over to it when it skips itself.
    CanvasGamePlay* hud = ui->OpenUI<CanvasGamePlay>();
    CanvasMainMenu& m = openMenu();
    EXPECT_TRUE(player->isMovable) << "the run starts at once";
    // The same value that the later-launch test writes by hand to pass for a second start.
    EXPECT_EQ(prefs().getInt("InToGame"), 2710);
    EXPECT_FALSE(m.gameObject().activeSelf());
    EXPECT_TRUE(hud->tutObject->activeSelf());
    EXPECT_EQ(levelStarts(), 1);
    seconds(2);
    EXPECT_TRUE(hud->tutObject->activeSelf()) << "the hint waits for the first touch";
    tap();
    EXPECT_FALSE(hud->tutObject->activeSelf());
}

// The whole level start of a first launch: the controller makes the level's map, whose set-up
// opens the HUD and the menu; the menu starts the run and hands the first tap to the hint.
TEST_F(MainMenu, FirstLaunchHintHidesOnTheFirstTapThroughTheLevelStart) {
    // The fixture's player started without assets, so it is replaced by one that finds them and
    // can make the level's map. The member player is dangling from here on; the test uses p.
    e.destroyImmediate(player->gameObject());
    e.createGameObject("assets").addComponent<AssetHolder>();
    PlayerCon& p = makePlayer();
    step();
    ASSERT_TRUE(MapInstance::Cur) << "the level's map";
    // The test opens no screen itself: the HUD must have been opened by the map's set-up.
    CanvasGamePlay* hud = CanvasGamePlay::cur.get();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(p.isMovable) << "a first launch starts the run without the menu";
    EXPECT_TRUE(hud->tutObject->activeSelf()) << "SWIPE TO STEER shows";
    seconds(3);
    EXPECT_TRUE(hud->tutObject->activeSelf());
    tap();
    EXPECT_FALSE(hud->tutObject->activeSelf()) << "the first tap hides the hint";
    EXPECT_TRUE(p.isMovable);
    EXPECT_EQ(levelStarts(), 1) << "the tap does not start the level again";
}

TEST_F(MainMenu, LaterLaunchOnLevelZeroWaitsForATapThatStartsTheRunOnce) {
    // The level is still 0, so this key is all that keeps the launch from counting as the first.
    // Tests with a level above 0 do without it.
    prefs().setInt("InToGame", 2710);
    CanvasGamePlay* hud = ui->OpenUI<CanvasGamePlay>();
    // The driver stands at the start with the chosen character.
    e.createGameObject("assets").addComponent<AssetHolder>();
    FuckingHuman& driver = e.createGameObject("driver").addComponent<FuckingHuman>();
    step();
    ASSERT_TRUE(driver.curMan);
    CanvasMainMenu& m = openMenu();
    EXPECT_FALSE(player->isMovable);
    EXPECT_TRUE(m.IsOpening());
    EXPECT_EQ(levelStarts(), 0);
    // Pressed without tap(), to show that the run starts on the touch itself and not on the
    // release.
    finger.down();
    step();
    EXPECT_TRUE(player->isMovable) << "the tap starts the run";
    // One more frame lets the driver's animator enter the jump before its state is read.
    step();
    EXPECT_EQ(driver.curMan->anim->CurrentStateName(), "Jump") << "the driver jumps as the run starts";
    EXPECT_EQ(eventNames().back(), "level_start");
    EXPECT_FALSE(m.canvasGroup->interactable);
    EXPECT_FALSE(hud->tutObject->activeSelf());
    finger.up();
    step();
    tap();  // a second tap does not start twice
    EXPECT_EQ(levelStarts(), 1);
    // Four frames have passed since the run started: one after the touch, one for the release and
    // two in the second tap. Taking them off puts this look at 0.36 s after the start, with the
    // fade half done.
    seconds(0.36 - 4.0 / 60);
    EXPECT_NEAR(m.canvasGroup->alpha, 0.5f, 0.05f);
    EXPECT_TRUE(m.IsOpening());
    // 0.36 s and 0.7 s make 1.06 s, just past the second after which the menu closes.
    seconds(0.7);
    EXPECT_FALSE(m.IsOpening()) << "gone 1 s after the start";
}

TEST_F(MainMenu, WithoutTheHudNoTapIsArmed) {
    // A level above 0 keeps the menu from skipping itself, so only the absent HUD can be the
    // reason that the tap does nothing.
    game().level = 3;
    CanvasMainMenu& m = openMenu();
    tap();
    EXPECT_TRUE(m.IsOpening()) << "a tap does not start from the menu";
    EXPECT_TRUE(m.canvasGroup->interactable);
}

TEST_F(MainMenu, StartEntersTheLevelsIntroCard) {
    prefs().setInt("InToGame", 2710);
    // The survival map has to exist before the tap, because starting the run enters the level's
    // card, and that card keeps the player still.
    e.createGameObject("Map").addComponent<MapTunning>().isSurvival = true;
    CanvasGamePlay* hud = ui->OpenUI<CanvasGamePlay>();
    openMenu();
    tap();
    EXPECT_FALSE(player->isMovable) << "the survival card holds the run";
    seconds(0.5);
    EXPECT_NEAR(hud->survivalRect->transform().localScale().x, 1.0f, 1e-5f) << "the card is up";
}

TEST_F(MainMenu, AfterACarTradeTheMenuOpensTheHouseAndTheBannerWaitsForItsExit) {
    rs::GameObject& g = e.createGameObject("grand");
    // Set before the menu opens, since the menu acts on the flag while opening.
    g.addComponent<GrandManager>().IsInstaShowroom = true;
    e.system<GameContent>().instantiate("House");
    step();
    game().level = 2;
    ASSERT_TRUE(DecorManager::cur);
    // Counted after the house is built, so the difference covers only what opening the menu and
    // leaving the house ask for.
    const int before = bannerRequests();
    openMenu();
    EXPECT_TRUE(DecorManager::cur->IsInDecorMode()) << "the menu went straight into the house";
    EXPECT_FALSE(GrandManager::ins->IsInstaShowroom) << "entering the house clears the flag";
    EXPECT_EQ(bannerRequests(), before + 1) << "only the house's own screen asked for a banner";
    DecorManager::cur->ExitDecorMode();
    EXPECT_EQ(bannerRequests(), before + 2) << "the menu's banner came when the house was left";
}

TEST_F(MainMenu, TheHouseAndTheShopTakeTheScreenAndTheirTapsDoNotStartTheRun) {
    // The level_start count and the player are shared by both rows. The shop goes first and ends
    // without a tap on the menu, because a start there would break the zero expected in the house
    // row.
    for (const bool shop : {true, false}) {
        SCOPED_TRACE(shop ? "the shop" : "the house");
        e.system<GameContent>().instantiate(shop ? "CharacterShop" : "House");
        game().level = 2;
        ui->OpenUI<CanvasGamePlay>();
        CanvasMainMenu& m = openMenu();
        step();
        if (shop) m.OnClickHumanShop(); else m.OnCLickShowRoom();
        step();
        EXPECT_TRUE(shop ? ui->IsUICanvasOpened<CanvasCharecterShop>() : DecorManager::cur->IsInDecorMode());
        // Only the canvas is switched off; the menu stays open underneath and comes back when the
        // other screen is left.
        EXPECT_FALSE(m.gameObject().getComponent<rs::Canvas>()->enabled()) << "the menu is put away";
        tap();
        EXPECT_FALSE(player->isMovable);
        EXPECT_EQ(levelStarts(), 0) << "the tap was not the menu's";
        if (shop) ui->GetUICanvas<CanvasCharecterShop>()->OnClickExit(); else DecorManager::cur->ExitDecorMode();
        step();
        EXPECT_TRUE(m.gameObject().getComponent<rs::Canvas>()->enabled());
        if (shop) continue;
        tap();
        EXPECT_EQ(levelStarts(), 1) << "back on the menu, a tap starts the run";
    }
}

TEST_F(MainMenu, PixieOfferCoversTheTopBarAndDenialRestoresIt) {
    game().level = 2;
    CanvasMainMenu& m = openMenu();
    rs::Canvas* topCanvas = CanvasFloatingCurrency::cur->gameObject().getComponent<rs::Canvas>();
    // Read before the offer lowers it to -1, because a denial must bring back this very value.
    const int order = topCanvas->sortingOrder;
    m.ShowPixieOffer();
    EXPECT_TRUE(m.isPixieOffer);
    EXPECT_TRUE(m.pixiePanel->activeSelf());
    EXPECT_EQ(topCanvas->sortingOrder, -1);
    m.OnClickPixie();  // ignored while the offer is open
    m.OnCLickPixieOfferDenied();
    EXPECT_FALSE(m.isPixieOffer);
    EXPECT_EQ(topCanvas->sortingOrder, order);
    // The panel closes over some frames, so it is checked after half a second, when the button
    // must also be back at its resting place.
    seconds(0.5);
    EXPECT_FALSE(m.pixiePanel->activeSelf());
    EXPECT_EQ(m.pixieButtonRect->anchoredPosition, m.pixieButtonRootPos);
}

}  // namespace
