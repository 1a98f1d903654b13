/*
 * Drives the gameplay HUD through its public calls, pointer events and simulated time, then reads
 * its fields and the player's car-value label. The tests cover the car value, the countdown to an
 * ad, the survival and duel cards and the steering tutorial. Map objects are created before the
 * HUD is opened, because opening decides which card it shows. Several calls are static and act on
 * the open HUD, so they do nothing until a test has opened one.
 */
#include <cmath>

#include "game/meta/CanvasFloatingCurrency.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/MapTunning.h"
#include "game/screens/CanvasGamePlay.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

// The HUD over the player controller and its car-value label.
class Hud : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        player = &makePlayer();
        // Runs a frame with the player in place before a test opens the HUD.
        step();
    }
    void TearDown() override {
        // This reference is static and would otherwise reach the next test in the same process.
        MapInstance::Cur.reset();
        ScreenFixture::TearDown();
    }
    CanvasGamePlay& open() {
        CanvasGamePlay* hud = ui->OpenUI<CanvasGamePlay>();
        // ASSERT macros need a void function, so a missing HUD is reported with EXPECT here.
        EXPECT_NE(hud, nullptr);
        return *hud;
    }
    bool labelShown() const { return player->carValueObject->activeSelf(); }
    const std::string& labelText() const { return player->carValueText->text; }
    PlayerCon* player = nullptr;
};

// 10 - 25 stops at 0 and pops red because the value fell. 0 - 1 also ends at 0 but pops green,
// since nothing was lost; the colour follows the stored values and not the sign of the amount.
TEST_F(Hud, CarValueNeverGoesBelowZeroAndTellsTheLabelNewAndOld) {
    open();
    struct Case {
        int start, add, expected;
    };
    for (const Case c : {Case{120, -30, 90}, Case{10, -25, 0}, Case{0, -1, 0}, Case{0, 40, 40}, Case{7, 0, 7}}) {
        game().curCarValue = c.start;
        CanvasGamePlay::AddCarValue(c.add);
        // The stored value is final at once, while the label needs frames to count up or down to
        // it.
        EXPECT_EQ(game().curCarValue, c.expected) << c.start << " + " << c.add;
        // The label pops red when the value fell, green otherwise, and counts to the new value.
        const rs::Vec4 pop = c.expected < c.start ? player->red : player->green;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(player->carValueText->color[i], pop[i], 1e-5f) << c.start << " + " << c.add;
        seconds(1.0);
        EXPECT_EQ(labelText(), std::to_string(c.expected) + "$") << c.start << " + " << c.add;
    }
}

// No frame runs between the calls and the checks: enabling writes the text immediately, without
// counting.
TEST_F(Hud, CarValueLabelReadsValueAndDollar) {
    CanvasGamePlay& hud = open();
    game().curCarValue = 345;
    hud.EnableCarValue(true);
    EXPECT_TRUE(labelShown());
    EXPECT_EQ(labelText(), "345$");
    hud.EnableCarValue(false);
    EXPECT_FALSE(labelShown());
}

// In a duel the car value is switched off altogether. Asking for the label does not show it, and
// adding 100 leaves both the stored 50 and the text as they were.
TEST_F(Hud, SoloQueueLevelHidesTheLabelAndIgnoresGates) {
    MapSoloQueue& duel = e.createGameObject("Map").addComponent<MapSoloQueue>();
    duel.targetBuild.image = image("Star");
    // A marker text, so that any write to the label would show.
    player->carValueText->text = "untouched";
    CanvasGamePlay& hud = open();
    EXPECT_FALSE(hud.isCarValueAvailable);
    EXPECT_TRUE(hud.soloQObject->activeSelf());
    EXPECT_EQ(hud.bigPicSoloQIconImage->sprite.image, image("Star")) << "the duel's target build";
    game().curCarValue = 50;
    hud.EnableCarValue(true);
    EXPECT_FALSE(labelShown());
    CanvasGamePlay::AddCarValue(100);
    seconds(1.0);
    EXPECT_EQ(game().curCarValue, 50);
    EXPECT_EQ(labelText(), "untouched");
}

// Opens no HUD on purpose: both static calls must cope with an empty cur and leave the value at 5.
TEST_F(Hud, NoOpenHudIgnoresCarValueAndCountdown) {
    game().curCarValue = 5;
    CanvasGamePlay::AddCarValue(10);
    CanvasGamePlay::CountingStar(true);
    EXPECT_EQ(game().curCarValue, 5);
    EXPECT_FALSE(CanvasGamePlay::cur);
}

// The stored level counts from 0, so 4 reads as LEVEL 5. The top bar is opened first because the
// HUD turns on a caption that belongs to it.
TEST_F(Hud, OpeningShowsTheLevelCaptionOfTheTopBar) {
    game().level = 4;
    ui->OpenUI<CanvasFloatingCurrency>();
    open();
    EXPECT_TRUE(CanvasFloatingCurrency::cur->levelObject->activeSelf());
    EXPECT_EQ(CanvasFloatingCurrency::cur->levelText->text, "LEVEL 5");
}

// noffTimer holds the engine time at which the ad is due, not the seconds left. The text drops
// fractions, so 5.05 s reads 5 and 4.95 s reads 4.
TEST_F(Hud, CountdownShowsWholeSecondsThenTheAdRestartsIt) {
    CanvasGamePlay& hud = open();
    CanvasGamePlay::CountingStar(true);
    const double start = e.time().time;
    EXPECT_NEAR(hud.noffTimer, start + 25, 1e-9);
    EXPECT_EQ(hud.noffRect->anchoredPosition, hud.noffHidePos);

    seconds(19.5);  // 5.5 s left: still hidden
    EXPECT_FALSE(hud.isNoffShowing);
    seconds(0.45);  // 5.05 s left
    EXPECT_TRUE(hud.isNoffShowing);
    EXPECT_EQ(hud.noffText->text, "Ads in 5");
    seconds(0.1);  // just under 5 s
    EXPECT_EQ(hud.noffText->text, "Ads in 4");
    seconds(0.32);
    EXPECT_EQ(hud.noffRect->anchoredPosition, hud.noffShowPos) << "slid in over 0.32 s";

    // Kept aside because the ad moves noffTimer 25 s ahead.
    const double due = hud.noffTimer;
    while (e.time().time < due) step();
    EXPECT_EQ(hud.noffText->text, "Ads in 0");
    EXPECT_NEAR(hud.noffTimer, due, 1e-9) << "no ad before 0.1 s past zero";
    while (e.time().time <= due + 0.1) step();
    // One frame of tolerance, as the restart falls somewhere within the frame that was just run.
    EXPECT_NEAR(hud.noffTimer, e.time().time + 25, 1.0 / 60 + 1e-9) << "the ad restarts the full time";
    // The panel is hidden one frame after the restart, when the countdown sees the full time
    // again.
    step();
    EXPECT_FALSE(hud.isNoffShowing);
}

// Sets the due time and calls the countdown by hand, so no frame moves the clock and the limits
// are met exactly. At 0.05 s past due the text stays at 0 and the timer is left alone.
TEST_F(Hud, FiveSecondsLeftReadsFive) {
    CanvasGamePlay& hud = open();
    hud.noffTimer = e.time().time + 5.0;
    hud.NOffCountDown();
    EXPECT_EQ(hud.noffText->text, "Ads in 5");
    hud.noffTimer = e.time().time - 0.05;
    hud.NOffCountDown();
    EXPECT_EQ(hud.noffText->text, "Ads in 0") << "never negative";
    EXPECT_LT(hud.noffTimer, e.time().time) << "the ad waits for 0.1 s past zero";
}

// The 40 s hold is longer than the full 25 s, so the ad would be due if the timer were not pushed
// ahead while the finger is down.
TEST_F(Hud, HoldingTheFingerKeepsTheAdAwayAndLiftingRestartsFromFullTime) {
    CanvasGamePlay& hud = open();
    CanvasGamePlay::CountingStar(true);
    press();
    seconds(40);
    EXPECT_GT(hud.noffTimer - e.time().time, 24.9);
    EXPECT_FALSE(hud.isNoffShowing);
    release();
    step();
    const double liftedAt = e.time().time;
    seconds(20.5);
    // Accepts a restart from the frame of the lift or up to two frames earlier. After 20.5 s about
    // 4.5 s are left, which is why the panel is showing.
    EXPECT_NEAR(hud.noffTimer, liftedAt + 25 - 1.0 / 60, 1.0 / 60 + 1e-9);
    EXPECT_TRUE(hud.isNoffShowing);
}

// Stopped with 3 s left and the panel out. The 30 s that follow would pass the due time if it were
// still counting.
TEST_F(Hud, StoppingTheCountdownParksThePanel) {
    CanvasGamePlay& hud = open();
    CanvasGamePlay::CountingStar(true);
    seconds(22);
    EXPECT_TRUE(hud.isNoffShowing);
    CanvasGamePlay::CountingStar(false);
    seconds(30);
    EXPECT_EQ(hud.noffRect->anchoredPosition, hud.noffHidePos);
    EXPECT_FALSE(hud.isNoffCounting);
}

// The big picture fades as (1 - per) squared, while size and position follow b, the square root of
// per. At per = 0.25 alpha is 0.5625, b is 0.5 and the survival card's scale is 1 - 0.76 x 0.5 =
// 0.62. The small picture's alpha is per itself. The duel card uses the same curve but ends at
// 0.47 instead of 0.24.
TEST_F(Hud, CardShrinkCurve) {
    CanvasGamePlay& hud = open();
    struct Case {
        float per, alpha, b;
    };
    for (const Case c : {Case{0, 1, 0}, Case{0.25f, 0.5625f, 0.5f}, Case{0.5f, 0.25f, std::sqrt(0.5f)}, Case{1, 0, 1}}) {
        hud.TweeningSurvival(c.per);
        EXPECT_NEAR(hud.bigPicCanvasGroup->alpha, c.alpha, 1e-5) << c.per;
        EXPECT_NEAR(hud.smallPicImage->color.a, c.per, 1e-6);
        EXPECT_NEAR(hud.bigPicRect->transform().localScale().x, 1 + (0.24f - 1) * c.b, 1e-5);
        const rs::Vec2 expected = hud.survivalRootPos + (hud.survivalTarPos - hud.survivalRootPos) * c.b;
        EXPECT_NEAR(hud.survivalRect->anchoredPosition.x, expected.x, 1e-3);
        hud.TweeningSoloQ(c.per);
        EXPECT_NEAR(hud.bigPicSoloQRect->transform().localScale().x, 1 + (0.47f - 1) * c.b, 1e-5);
        EXPECT_NEAR(hud.smallPicSoloQCanvasGroup->alpha, c.per, 1e-6);
    }
}

// The steps follow the card's life: scale 0 on opening, full size 0.5 s after IntoSurvival, then a
// wait with no time limit. The tap both resumes the run and starts the shrink, which is over 0.5 s
// later.
TEST_F(Hud, SurvivalCardPausesTheRunUntilATapThenShrinksIntoTheCorner) {
    e.createGameObject("Map").addComponent<MapTunning>().isSurvival = true;
    CanvasGamePlay& hud = open();
    ASSERT_TRUE(hud.survivalObject->activeSelf());
    EXPECT_EQ(hud.survivalRect->transform().localScale().x, 0.0f);
    // The run must be going first, or the pause could not be told from a player that never
    // started.
    player->StartRunning();
    hud.IntoSurvival();
    EXPECT_FALSE(player->isMovable) << "the card pauses the run";
    seconds(0.5);
    EXPECT_NEAR(hud.survivalRect->transform().localScale().x, 1.0f, 1e-5);
    seconds(2);
    EXPECT_FALSE(player->isMovable) << "waits for the tap";
    press();
    step(2);
    EXPECT_TRUE(player->isMovable) << "the tap resumes it";
    seconds(0.5);
    EXPECT_NEAR(hud.bigPicCanvasGroup->alpha, 0.0f, 1e-5);
    EXPECT_NEAR(hud.survivalRect->anchoredPosition.x, hud.survivalTarPos.x, 1e-3);
    hud.OffSurvival();
    EXPECT_FALSE(hud.survivalObject->activeSelf());
}

// With no map object neither card is shown.
TEST_F(Hud, OtherLevelsShowNoCard) {
    CanvasGamePlay& hud = open();
    EXPECT_FALSE(hud.survivalObject->activeSelf());
    EXPECT_FALSE(hud.soloQObject->activeSelf());
}

// The touch surface is made before the HUD opens. Opening alone does not show the tutorial;
// TurnOnTut does.
TEST_F(Hud, SteeringTutorialLoopsUntilTheFirstTouch) {
    touch::makeSurface(e);
    CanvasGamePlay& hud = open();
    step();
    EXPECT_FALSE(hud.tutObject->activeSelf());
    hud.TurnOnTut();
    EXPECT_TRUE(hud.tutObject->activeSelf());
    seconds(1.5);  // half way back
    EXPECT_NEAR(hud.handRect->anchoredPosition.x, (hud.handRootPos.x + hud.handTarPos.x) / 2, 1.0f);
    EXPECT_TRUE(hud.tutObject->activeSelf()) << "loops on with no touch";
    touch::Finger{e}.down();
    step();
    EXPECT_FALSE(hud.tutObject->activeSelf()) << "the first touch on the run's surface hides it";
}

}  // namespace
