/*
 * Drives the drag, hold, tap and swipe widgets with a simulated finger and checks where they end
 * up, what their timers hold and how often their events fire. The drag and hold fixtures run a
 * frame in SetUp so that the component has started before the first press. Tests give the finger
 * screen pixels while element positions are canvas units, so the drag tests convert through
 * screenOf. down, move and up take engine time themselves, which the timing loops count as one
 * frame.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "game/core/Timer.h"
#include "game/runner/DragSupreme.h"
#include "game/runner/HoldButtonComp.h"
#include "game/runner/SwipePanel.h"
#include "game/runner/TapButton.h"
#include "input_fixture.h"
#include "tests/ParamNames.h"

namespace {

using rs::Vec2;

// One canvas unit is one pixel on 1080 x 1920; canvas (0, 0) is the screen's centre.
Vec2 screenOf(Vec2 canvas) { return {540 + canvas.x, 960 - canvas.y}; }

class DragElement : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        rs::Canvas& canvas = makeCanvas();
        parent = &rect(canvas.transform(), "Area", {0, 0}, {0, 0}, false);
        element = &rect(parent->transform(), "Sticker", {200, 100}, {120, 120});
        drag = &element->gameObject().addComponent<DragSupreme>();
        drag->parentRect = parent;
        drag->rect = element;
        drag->onClickEvent.subscribe([this] { ++clicks; });
        drag->dragEvent.subscribe([this] { ++drags; });
        frame();  // starts
    }
    // Presses 10 units right of and 10 below the element's centre and drags to `to` (canvas).
    void dragTo(Vec2 to) {
        // The press lies 10 units off the centre on each axis, well inside the 60-unit half size,
        // so it hits the element while it is at home.
        down(screenOf({210, 90}));
        move(screenOf(to));
    }
    float distanceHome() const { return glm::distance(element->anchoredPosition, Vec2(200, 100)); }

    rs::RectTransform* parent = nullptr;
    rs::RectTransform* element = nullptr;
    DragSupreme* drag = nullptr;
    int clicks = 0, drags = 0;
};

TEST_F(DragElement, FollowsTheFingerKeepingThePressOffset) {
    EXPECT_TRUE(drag->IsDragable);
    EXPECT_EQ(drag->rootPos, Vec2(200, 100));
    dragTo({410, 290});
    EXPECT_EQ(clicks, 1);
    EXPECT_GE(drags, 1);
    EXPECT_NEAR(element->anchoredPosition.x, 400, 1e-3f);
    EXPECT_NEAR(element->anchoredPosition.y, 300, 1e-3f);
}

// Two times bracket the arrival: still away at notHomeAt, home by homeAt. Dropping at (210, 660)
// leaves 570 units to go, so the slide takes 0.245 + (570 - 420) / (720 - 420) * 0.175 = 0.3325 s.
struct SnapCase {
    Vec2 dropAt;  // where the press point is let go (canvas)
    double notHomeAt, homeAt;
};
std::ostream& operator<<(std::ostream& o, const SnapCase& c) {
    return o << "drop at (" << c.dropAt.x << ", " << c.dropAt.y << ")";
}

class DragSnapBack : public DragElement, public ::testing::WithParamInterface<SnapCase> {};

// The slide takes 0.245 s up to 420 units away, 0.42 s from 720 on, in proportion between.
TEST_P(DragSnapBack, SlideBackTakesTimeByDistance) {
    const SnapCase c = GetParam();
    dragTo(c.dropAt);
    up(screenOf(c.dropAt));
    double t = 1.0 / 60.0;  // the release frame
    // The 1e-9 absorbs the rounding of summed frame times, so a limit that is a whole number of
    // frames still gets its last one: 0.20 s runs to the 12th frame.
    while (t + 1.0 / 60.0 <= c.notHomeAt + 1e-9) {
        frame();
        t += 1.0 / 60.0;
    }
    EXPECT_GT(distanceHome(), 0.05f) << "home too early at " << t << " s";
    while (t < c.homeAt + 1.0 / 60.0) {
        frame();
        t += 1.0 / 60.0;
    }
    EXPECT_LT(distanceHome(), 1e-3f) << "not home at " << t << " s";
}

// The press point is (10, -10) from the element's centre, so the element lands 10 left, 10 up.
INSTANTIATE_TEST_SUITE_P(Distances, DragSnapBack,
                         ::testing::Values(SnapCase{{410, 290}, 0.20, 0.245},     // 283 units
                                           SnapCase{{210, 810}, 0.38, 0.42},      // 720 units
                                           SnapCase{{-790, -890}, 0.38, 0.42},    // 1400 units
                                           SnapCase{{210, 660}, 0.31, 0.3325}),
                         rs::test::PrintedName());  // 570 units

TEST_F(DragElement, StaysWhereDroppedWithoutSnapBackAndIgnoresTheFingerBeforeStart) {
    drag->isBackPos = false;
    dragTo({410, 290});
    up(screenOf({410, 290}));
    seconds(1.0);
    EXPECT_NEAR(element->anchoredPosition.x, 400, 1e-3f);

    drag->IsDragable = false;
    dragTo({0, 0});
    up(screenOf({0, 0}));
    EXPECT_NEAR(element->anchoredPosition.x, 400, 1e-3f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DragElement, ANewPressStopsTheSlideBack) {
    dragTo({210, 810});
    up(screenOf({210, 810}));
    // With the release frame this is about 0.1 s into a 0.42 s slide, so the element is still on
    // its way.
    frames(5);
    const Vec2 now = element->anchoredPosition;
    // Press on the element where it is now and hold still: the slide must not pull it away.
    down(screenOf(now + Vec2(5, 5)));
    move(screenOf(now + Vec2(5, 45)));
    move(screenOf(now + Vec2(5, 5)));
    // Half a second outlasts the whole slide, so one still alive would have carried the element
    // home by now. The finger ended where it pressed, so the element must be where it was caught.
    frames(30);
    EXPECT_NEAR(element->anchoredPosition.x, now.x, 1e-3f);
    EXPECT_NEAR(element->anchoredPosition.y, now.y, 1e-3f);
}

class HoldButton : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        rs::Canvas& canvas = makeCanvas();
        button = &rect(canvas.transform(), "Hold", {0, 0}, {300, 300});
        rs::RectTransform& fill = rect(button->transform(), "Fill", {0, 0}, {0, 0}, false);
        filler = &fill.gameObject().addComponent<rs::UiImage>();
        filler->raycastTarget = false;
        hold = &button->gameObject().addComponent<HoldButtonComp>();
        hold->buttonRect = button;
        hold->filler = filler;
        hold->holdEvent.subscribe([this] { ++fired; });
        frame();
    }
    float scale() const { return button->transform().localScale().x; }

    rs::RectTransform* button = nullptr;
    rs::UiImage* filler = nullptr;
    HoldButtonComp* hold = nullptr;
    int fired = 0;
    const Vec2 centre{540, 960};
};

TEST_F(HoldButton, SwellsWhileHeldAndShrinksBack) {
    down(centre);
    seconds(0.2);
    EXPECT_NEAR(scale(), 1.12f, 1e-4f);
    up(centre);
    seconds(0.2);
    EXPECT_NEAR(scale(), 1.0f, 1e-4f);

    // A release in the middle of the swell finishes it first: the button ends at rest size.
    down(centre);
    // Two frames are too few for the swell to finish, so the shrink has to wait for it; 0.3 s
    // leaves time for both.
    frames(2);
    up(centre);
    seconds(0.3);
    EXPECT_NEAR(scale(), 1.0f, 1e-4f);
}

// The timer gains a second per second held and loses one per second released, and the fill shows
// timer / 0.92: half a second held gives about 0.54. The 0.02 tolerance is a little over one
// frame.
TEST_F(HoldButton, ReleasedFillRunsDownAndResumes) {
    down(centre);
    seconds(0.5);
    up(centre);
    const float afterHold = hold->timer;
    EXPECT_NEAR(afterHold, 0.5f, 0.02f);
    EXPECT_NEAR(filler->fillAmount, afterHold / 0.92f, 1e-5f);
    seconds(0.2);
    EXPECT_NEAR(hold->timer, afterHold - 0.2f, 0.02f);
    down(centre);
    frame();
    EXPECT_NEAR(hold->timer, afterHold - 0.2f + 1.0f / 60.0f, 0.02f) << "resumes from the remaining fill";
    up(centre);
    seconds(1.0);
    EXPECT_FLOAT_EQ(hold->timer, 0.0f) << "never below empty";
    EXPECT_FLOAT_EQ(filler->fillAmount, 0.0f);
    EXPECT_EQ(fired, 0);
}

TEST_F(HoldButton, FiresOnceShortlyAfterFullOnTheRealClock) {
    engine.time().timeScale = 0.0;  // a paused game still takes the hold
    down(centre);
    // Starts at one frame because down already ran one; isUpdate turns false when the hold is
    // complete.
    double held = 1.0 / 60.0;
    while (hold->isUpdate) {
        frame();
        held += 1.0 / 60.0;
        ASSERT_LT(held, 2.0);
    }
    EXPECT_NEAR(held, 0.92 - 0.01, 0.04);
    EXPECT_NEAR(filler->fillAmount, 1.0f, 0.02f);
    // 0.15 s and then 0.05 s put the two checks on either side of the delay.
    seconds(0.15);
    EXPECT_EQ(fired, 0) << "waits 0.18 s before firing";
    seconds(0.05);
    EXPECT_EQ(fired, 1);
    up(centre);
    down(centre);
    seconds(2.0);
    EXPECT_EQ(fired, 1) << "a finished button stays finished";
    EXPECT_NEAR(filler->fillAmount, 1.0f, 0.02f);
}

TEST_F(HoldButton, DestroyedBeforeFiringNeverFires) {
    hold->holdTime = 0.1f;
    down(centre);
    // The 0.1 s hold is complete but its 0.18 s firing delay is still running, which is the moment
    // the button is destroyed.
    seconds(0.15);
    ASSERT_FALSE(hold->isUpdate);
    engine.destroyImmediate(button->gameObject());
    seconds(0.5);
    EXPECT_EQ(fired, 0);
}

TEST_F(HoldButton, NotInteractableIgnoresTheFinger) {
    hold->IsInteractable = false;
    down(centre);
    seconds(1.5);
    EXPECT_FLOAT_EQ(hold->timer, 0.0f);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    EXPECT_EQ(fired, 0);
}

TEST_F(InputFixture, TapButtonFiresOnThePressNotTheRelease) {
    rs::Canvas& canvas = makeCanvas();
    TapButton& tap = rect(canvas.transform(), "Tap", {0, 0}, {200, 200}).gameObject().addComponent<TapButton>();
    int taps = 0;
    tap.tapEvent.subscribe([&] { ++taps; });
    down({540, 960});
    EXPECT_EQ(taps, 1);
    up({540, 960});
    EXPECT_EQ(taps, 1);
}

class Swipe : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // The two positions are static and outlive a panel, so they are cleared to keep one test's
        // last touch out of the next.
        SwipePanel::curPos = SwipePanel::lastPos = Vec2(0);
        rs::Canvas& canvas = makeCanvas();
        panel = &rect(canvas.transform(), "Swipe").gameObject().addComponent<SwipePanel>();
        panel->Enable(true);
    }
    SwipePanel* panel = nullptr;
};

TEST_F(Swipe, HorizontalSwipeTurnsTheAngleAndTheFollowerEasesAfterIt) {
    down({500, 900});
    // Each pixel to the right takes 0.12 off the angle, and the vertical part counts for nothing.
    // In one frame the follower covers 13.92 / 60 = 0.232 of the gap, from 0 to -2.784.
    move({600, 800});  // 100 px right
    EXPECT_NEAR(panel->angle, -12.0f, 1e-4f);
    EXPECT_NEAR(panel->curAngle, -12.0f * 13.92f / 60.0f, 1e-4f);
    frame();
    EXPECT_NEAR(panel->angle, -12.0f, 1e-4f) << "a resting finger adds nothing";
    move({550, 800});
    EXPECT_NEAR(panel->angle, -6.0f, 1e-4f) << "swiping left turns back";
    up({550, 800});
    seconds(1.0);
    EXPECT_NEAR(panel->curAngle, -6.0f, 1e-3f);

    // A slow frame closes the whole gap at once, never overshooting.
    down({500, 900});
    // The new press starts elsewhere without adding to the angle; only the 200 px to the left
    // count: -6 + 24 = 18.
    move({300, 900});
    // 13.92 * 0.5 = 6.96 is far above 1, so the share of the gap closed has to be capped at 1.
    frame(0.5);
    EXPECT_NEAR(panel->angle, 18.0f, 1e-4f);
    EXPECT_NEAR(panel->curAngle, 18.0f, 1e-4f);
}

TEST_F(Swipe, DisabledPanelIgnoresSwipes) {
    panel->Enable(false);
    down({500, 900});
    move({800, 900});
    up({800, 900});
    frames(10);
    EXPECT_FLOAT_EQ(panel->angle, 0.0f);
    EXPECT_FLOAT_EQ(panel->curAngle, 0.0f);
}

}  // namespace
