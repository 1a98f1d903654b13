/*
 * Plays touches through a canvas and checks the two steering inputs of the game: a swipe surface
 * that turns finger movement into shared static values, and a joystick that yields a ground
 * direction. The swipe surface keeps its state in statics that outlast both engine and surface, so
 * its fixture resets them before each test. Each touch is followed by one tick, and assertions
 * read the statics or the stick straight after. The joystick fixture wires its parts by hand and
 * re-enables the panel so that they are picked up.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "game/core/GrandManager.h"
#include "game/runner/InputSupreme.h"
#include "game/runner/JoystickInput.h"
#include "input_fixture.h"
#include "tests/ParamNames.h"

namespace {

using rs::Vec2;
using rs::Vec3;

// The statics outlive every surface, as they do in the game; each test starts from a fresh process.
void freshProcessState() {
    // The factor and isChange must be reset together. The width correction is made once and then
    // marked as done, so a flag left over from an earlier test would keep the next screen on the
    // wrong factor.
    InputSupreme::p2u = InputSupreme::kReferenceP2u;
    InputSupreme::isChange = false;
    InputSupreme::isPAuse = false;
    InputSupreme::sideDiff = 0.0f;
    InputSupreme::IsFingerOnHold = false;
    InputSupreme::curPos = InputSupreme::lastPos = Vec2(0, 0);
}

class TouchSurface : public InputFixture {
protected:
    // Does not call the base SetUp, as surface() sets the screen size for each test.
    void SetUp() override { freshProcessState(); }

    // A touch surface `panelWidth` device pixels wide (the whole screen when 0) on a w x h screen.
    InputSupreme& surface(int w, int h, float panelWidth = 0) {
        // The screen must have its size before the component is added, since the pixel factor is
        // corrected from the screen's width.
        useScreen(w, h);
        rs::Canvas& canvas = makeCanvas();
        // Rect sizes are in canvas units, so the panel's width in device pixels is divided by the
        // scale to cover that many pixels.
        const float scale = canvas.scaleFactor();
        rs::RectTransform& r = panelWidth > 0 ? rect(canvas.transform(), "Touch", {0, 0},
                                                     Vec2(panelWidth, static_cast<float>(h)) / scale)
                                              : rect(canvas.transform(), "Touch");
        return r.gameObject().addComponent<InputSupreme>();
    }
    // Drags from `from` by `dx` pixels in `steps` frames and lifts; the sum of sideDiff over every
    // frame from the press to one frame after the lift.
    float dragSum(Vec2 from, float dx, int steps) {
        // `steps` must be at least 1. The last move already reaches the end point and the lift
        // happens there, so the lift adds no travel; including it and the frame after it in the
        // sum exposes movement that is counted twice.
        float sum = 0;
        down(from);
        sum += InputSupreme::sideDiff;
        for (int i = 1; i <= steps; ++i) {
            move(from + Vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0));
            sum += InputSupreme::sideDiff;
        }
        up(from + Vec2(dx, 0));
        sum += InputSupreme::sideDiff;
        frame();
        sum += InputSupreme::sideDiff;
        return sum;
    }
};

struct WidthCase {
    int width, height;
    float panelWidth;  // 0: the whole screen
    float dragPixels;
    float worldUnits;
};
std::ostream& operator<<(std::ostream& o, const WidthCase& c) {
    return o << c.width << "x" << c.height << " panel " << c.panelWidth << " drag " << c.dragPixels;
}

class SteeringPerPixel : public TouchSurface, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(SteeringPerPixel, SameFingerSweepSameSteeringOnEveryWidth) {
    const WidthCase c = GetParam();
    surface(c.width, c.height, c.panelWidth);
    const float cx = static_cast<float>(c.width) / 2;
    // The drag is centred on the screen, so even the 719-pixel sweep on a 720-pixel screen runs
    // from 0.5 to 719.5 and stays inside.
    EXPECT_NEAR(dragSum({cx - c.dragPixels / 2, static_cast<float>(c.height) / 2}, c.dragPixels, 4), c.worldUnits,
                1e-4f);
    // A bot finger asks the way back: the same pixels for the same units.
    EXPECT_NEAR(InputSupreme::PixelsFor(c.worldUnits), c.dragPixels, 1e-2f);
}

// The full width is worth 8.505 units, so the factor is 8.505 / width: 0.0118125 at 720 and
// 0.00590625 at 1440. A tenth of the width is then 0.8505 on every screen: 72 * 0.0118125 or 144 *
// 0.00590625. The narrow panels give the same result because the screen's width counts, not the
// panel's.
INSTANTIATE_TEST_SUITE_P(Screens, SteeringPerPixel,
                         ::testing::Values(WidthCase{720, 1280, 0, 72, 0.8505f},
                                           WidthCase{1440, 2560, 0, 144, 0.8505f},
                                           WidthCase{1080, 2340, 0, 108, 0.8505f},
                                           // A full-width sweep is 8.505 units, before any clamp.
                                           WidthCase{720, 1600, 0, 719, 8.505f * 719 / 720},
                                           // Leftwards is negative.
                                           WidthCase{720, 1280, 0, -72, -0.8505f},
                                           // A narrow surface does not change the conversion.
                                           WidthCase{720, 1280, 360, 72, 0.8505f},
                                           WidthCase{1440, 2560, 480, 144, 0.8505f}),
                         rs::test::PrintedName());

TEST_F(TouchSurface, SideDiffIsThisFramesMovementOnly) {
    surface(1080, 1920);
    down({500, 900});
    EXPECT_TRUE(InputSupreme::IsFingerOnHold);
    EXPECT_FLOAT_EQ(InputSupreme::sideDiff, 0.0f);
    move({540, 900});
    // On a 1080-wide screen a pixel is worth 8.505 / 1080 = 0.007875 units, so 40 pixels give
    // 0.315.
    EXPECT_NEAR(InputSupreme::sideDiff, 40 * 0.007875f, 1e-6f);
    frame();  // the finger rests: no movement, no steering
    EXPECT_FLOAT_EQ(InputSupreme::sideDiff, 0.0f);
    move({520, 700});  // vertical movement does not steer
    EXPECT_NEAR(InputSupreme::sideDiff, -20 * 0.007875f, 1e-6f);
    up({520, 700});
    EXPECT_FALSE(InputSupreme::IsFingerOnHold);
    EXPECT_FLOAT_EQ(InputSupreme::sideDiff, 0.0f);
}

TEST_F(TouchSurface, PauseKeepsTheLastValueAndResetClearsIt) {
    surface(1080, 1920);
    down({400, 900});
    move({480, 900});
    const float last = InputSupreme::sideDiff;
    ASSERT_GT(last, 0.0f);
    InputSupreme::LockInput(true);
    // Moves 220 pixels while locked. If the surface did not keep up with the finger, unlocking
    // would release them all in one frame as a jump of about 1.73 units.
    move({700, 900});
    EXPECT_FLOAT_EQ(InputSupreme::sideDiff, last);
    frames(3);
    EXPECT_FLOAT_EQ(InputSupreme::sideDiff, last) << "paused frames still consume the movement";
    InputSupreme::LockInput(false);
    frame();
    EXPECT_FLOAT_EQ(InputSupreme::sideDiff, 0.0f) << "movement made while paused is not replayed";

    move({800, 900});
    InputSupreme::LockInput(true);
    // The finger is still down here, yet the hold ends. Both positions are set to where the finger
    // is rather than to zero, so the next frame measures no false movement.
    InputSupreme::ResetInput();
    EXPECT_FLOAT_EQ(InputSupreme::sideDiff, 0.0f);
    EXPECT_FALSE(InputSupreme::IsFingerOnHold);
    EXPECT_EQ(InputSupreme::curPos, Vec2(800, 900));
    EXPECT_EQ(InputSupreme::lastPos, Vec2(800, 900));
}

TEST_F(TouchSurface, FirstClickActionRunsOnceOnTheNextPress) {
    InputSupreme& s = surface(1080, 1920);
    std::vector<int> runs;
    s.AssignOnFirstClickAction([&] {
        runs.push_back(1);
        // Checked inside the action, because by the time down() returns the finger already counts
        // as held.
        EXPECT_FALSE(InputSupreme::IsFingerOnHold) << "runs before the finger counts as held";
    });
    frames(2);
    EXPECT_TRUE(runs.empty()) << "assigning does not run it";
    down({540, 900});
    EXPECT_EQ(runs, std::vector<int>{1});
    EXPECT_FALSE(s.isFirstClickAvailable);
    up({540, 900});
    down({540, 900});
    up({540, 900});
    EXPECT_EQ(runs.size(), 1u);

    // An action may arm the next one; that one waits for the following press.
    s.AssignOnFirstClickAction([&] {
        runs.push_back(2);
        // Works only if the surface disarms the running action before calling it; disarming
        // afterwards would wipe out the one armed here.
        s.AssignOnFirstClickAction([&] { runs.push_back(3); });
    });
    down({540, 900});
    up({540, 900});
    EXPECT_EQ(runs, (std::vector<int>{1, 2}));
    down({540, 900});
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 3}));
}

// The game's flow manager switches multi-touch off at start; from then on a second finger put
// down while the first is still down neither steers, nor runs the first-tap action, nor counts as
// a press or a release for the game.
TEST_F(TouchSurface, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    // Added before the surface and given a tick, so that its start has run before the first touch.
    engine.createGameObject("Managers").addComponent<GrandManager>();
    InputSupreme& touchSurface = surface(1080, 1920);
    frame();
    rs::Input& input = engine.system<rs::Input>();
    // Like the fixture's finger(), but with a chosen pointer id, which a second finger needs.
    const auto touch = [&](rs::PointerEvent::Type type, int id, Vec2 p) {
        input.push(rs::PointerEvent{type, id, p});
        frame();
    };
    using T = rs::PointerEvent::Type;
    touch(T::Down, 0, {500, 900});
    EXPECT_TRUE(InputSupreme::IsFingerOnHold);
    int started = 0;
    // Armed after the first finger is down, so `started` can only rise from a later press.
    touchSurface.AssignOnFirstClickAction([&] { ++started; });

    touch(T::Down, 1, {200, 300});
    EXPECT_FALSE(input.pointerPressedThisFrame()) << "no new press for the game";
    EXPECT_EQ(started, 0) << "the first-tap action waits for a real tap";
    float steer = 0;
    for (int i = 1; i <= 5; ++i) {
        // The second finger travels 300 pixels in all, which would be about 2.36 units if it
        // steered.
        touch(T::Move, 1, {200.0f + 60.0f * i, 300});
        steer += InputSupreme::sideDiff;
    }
    EXPECT_EQ(steer, 0.0f) << "the second finger does not steer";
    EXPECT_EQ(input.pointerPosition(), Vec2(500, 900));
    touch(T::Up, 1, {500, 300});
    EXPECT_FALSE(input.pointerReleasedThisFrame());
    EXPECT_TRUE(input.pointerDown()) << "the first finger is still down";
    EXPECT_TRUE(InputSupreme::IsFingerOnHold);

    touch(T::Move, 0, {572, 900});
    EXPECT_NEAR(InputSupreme::sideDiff, 72 * InputSupreme::kReferenceP2u, 1e-5f) << "the first finger steers";
    // A finger still down when the first lifts stays ignored until it lifts too.
    touch(T::Down, 2, {100, 100});
    touch(T::Up, 0, {572, 900});
    EXPECT_FALSE(InputSupreme::IsFingerOnHold);
    // Finger 2 is now the only one on the glass but is not promoted: the pointer stays where
    // finger 0 lifted, and the later lift is not reported as a release.
    touch(T::Move, 2, {400, 100});
    EXPECT_EQ(input.pointerPosition(), Vec2(572, 900));
    touch(T::Up, 2, {400, 100});
    EXPECT_FALSE(input.pointerReleasedThisFrame());

    // Every earlier finger is up by now, so this press counts as a new first finger.
    touch(T::Down, 3, {300, 300});
    EXPECT_EQ(started, 1) << "the next real tap runs it";
    EXPECT_TRUE(input.pointerPressedThisFrame());
}

TEST_F(TouchSurface, NewSurfaceReplacesTheOldAndCorrectsOnlyOnce) {
    InputSupreme& first = surface(720, 1280);
    // The handle turns false once its object is gone, so it can be tested later, when `first`
    // itself must no longer be touched.
    rs::Ref<rs::GameObject> firstObject(&first.gameObject());
    EXPECT_EQ(InputSupreme::cur.get(), &first);
    // 0.007875 * 1080 / 720 = 0.0118125. Applying the correction again for the second surface
    // would give about 0.0177.
    EXPECT_NEAR(InputSupreme::p2u, 0.0118125f, 1e-7f);
    InputSupreme::LockInput(true);

    rs::GameObject& other = rs::createRect(engine, "Touch2").gameObject();
    InputSupreme& second = other.addComponent<InputSupreme>();
    // No tick has run since the second surface was added, so the first is removed while the new
    // one is being added, not at the end of a frame.
    EXPECT_FALSE(firstObject) << "the old surface's object goes at once";
    EXPECT_EQ(InputSupreme::cur.get(), &second);
    EXPECT_NEAR(InputSupreme::p2u, 0.0118125f, 1e-7f) << "the correction is not applied twice";
    EXPECT_FALSE(InputSupreme::isPAuse);
    // Written by hand with no finger down, so that a surface which cleared the shared state when
    // it starts would be caught.
    InputSupreme::sideDiff = 0.5f;
    InputSupreme::IsFingerOnHold = true;
    frame();
    EXPECT_TRUE(InputSupreme::IsFingerOnHold) << "a new surface keeps the shared finger state";
}

// The joystick: panel (touch area) > visual root > ring > knob, on a 1080 x 1920 device where one
// canvas unit is one pixel and the panel's centre is the screen's.
class Joystick : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        rs::Canvas& canvas = makeCanvas();
        rs::RectTransform& panel = rect(canvas.transform(), "Panel");
        // The visual root, ring and knob are not raycast targets, so a press lands on the panel
        // below them. The root has zero size and so stretches over the panel, which puts the
        // ring's origin at the screen's centre.
        visual = &rect(panel.transform(), "Joystick", {0, 0}, {0, 0}, false);
        ring = &rect(visual->transform(), "Ring", {0, 0}, {300, 300}, false);
        knob = &rect(ring->transform(), "Knob", {0, 0}, {100, 100}, false);
        stick = &panel.gameObject().addComponent<JoystickInput>();
        stick->joystickPanel = &panel;
        stick->joystickBackground = ring;
        stick->joystickHandle = knob;
        stick->joystick = &visual->gameObject();
        // The stick was enabled when it was added, before its fields were set. Switching the panel
        // off and on runs the enable step again with the parts in place, which is what hides the
        // visual root.
        panel.gameObject().setActive(false);
        panel.gameObject().setActive(true);
        frame();
    }
    // Screen y runs downwards from the top and canvas y upwards from the centre: canvas (-200,
    // -300) is pixel (340, 1260).
    static Vec2 screenOf(Vec2 canvas) { return {540 + canvas.x, 960 - canvas.y}; }

    rs::RectTransform* visual = nullptr;
    rs::RectTransform* ring = nullptr;
    rs::RectTransform* knob = nullptr;
    JoystickInput* stick = nullptr;
};

TEST_F(Joystick, RingAppearsUnderTheFinger) {
    EXPECT_EQ(JoystickInput::ins.get(), stick);
    EXPECT_FALSE(visual->gameObject().activeSelf()) << "hidden when enabled";
    down(screenOf({-200, -300}));
    EXPECT_TRUE(visual->gameObject().activeSelf());
    EXPECT_NEAR(ring->anchoredPosition.x, -200, 1e-3f);
    EXPECT_NEAR(ring->anchoredPosition.y, -300, 1e-3f);
}

// The vertical drag axis maps to z in `moveDir`; y stays 0.
struct KnobCase {
    Vec2 from;  // drag point from the ring's centre, canvas units
    Vec2 knob;
    Vec3 moveDir;
};
std::ostream& operator<<(std::ostream& o, const KnobCase& c) { return o << "from (" << c.from.x << ", " << c.from.y << ")"; }

class JoystickDrag : public Joystick, public ::testing::WithParamInterface<KnobCase> {};

TEST_P(JoystickDrag, KnobStaysWithinReachAndDirectionIsUnitOnTheGround) {
    const KnobCase c = GetParam();
    const Vec2 centre{100, 50};
    down(screenOf(centre));
    // Without this first move a case with a small offset, such as (0, 0), would not count as a
    // drag and would leave the stick untouched.
    move(screenOf(centre + Vec2(0, 40)));  // past the drag threshold
    move(screenOf(centre + c.from));
    EXPECT_NEAR(knob->anchoredPosition.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(knob->anchoredPosition.y, c.knob.y, 1e-3f);
    EXPECT_NEAR(stick->moveDir.x, c.moveDir.x, 1e-5f);
    EXPECT_FLOAT_EQ(stick->moveDir.y, 0.0f);
    EXPECT_NEAR(stick->moveDir.z, c.moveDir.z, 1e-5f);
}

// The knob's reach is 150, half of the 300-unit ring. A drag to (-300, 400) is 500 long, so it is
// cut to (-0.6, 0.8) * 150 = (-90, 120), while (-90, -120) is exactly 150 long and stays as it is.
// The direction has length 1 even for the short drag of 60. The last case has no direction to
// normalise and must give zero, not NaN.
INSTANTIATE_TEST_SUITE_P(Points, JoystickDrag,
                         ::testing::Values(KnobCase{{300, 0}, {150, 0}, {1, 0, 0}},
                                           KnobCase{{0, 60}, {0, 60}, {0, 0, 1}},
                                           KnobCase{{-90, -120}, {-90, -120}, {-0.6f, 0, -0.8f}},
                                           KnobCase{{-300, 400}, {-90, 120}, {-0.6f, 0, 0.8f}},
                                           KnobCase{{150, 0}, {150, 0}, {1, 0, 0}},
                                           KnobCase{{0, 0}, {0, 0}, {0, 0, 0}}),
                         rs::test::PrintedName());

TEST_F(Joystick, ReleaseAndLockReturnToRest) {
    down(screenOf({0, 0}));
    move(screenOf({0, 200}));
    ASSERT_EQ(stick->moveDir, Vec3(0, 0, 1));
    up(screenOf({0, 200}));
    EXPECT_EQ(stick->moveDir, Vec3(0));
    EXPECT_EQ(knob->anchoredPosition, Vec2(0));
    EXPECT_FALSE(visual->gameObject().activeSelf());

    down(screenOf({0, 0}));
    move(screenOf({200, 0}));
    // Locked while the finger is still dragging, so the stick must let go by itself, and the next
    // move of the same finger must not bring it back.
    stick->SetLockState(true);
    EXPECT_EQ(stick->moveDir, Vec3(0)) << "locking lets go of the stick";
    EXPECT_FALSE(visual->gameObject().activeSelf());
    move(screenOf({0, 200}));
    EXPECT_EQ(stick->moveDir, Vec3(0));
    up(screenOf({0, 200}));
    down(screenOf({300, 300}));
    EXPECT_FALSE(visual->gameObject().activeSelf()) << "no ring while locked";
    // The press at (300, 300) must not even move the hidden ring, which stays at its rest
    // position.
    EXPECT_EQ(ring->anchoredPosition, Vec2(0));
    up(screenOf({300, 300}));

    stick->SetLockState(false);
    down(screenOf({0, 0}));
    move(screenOf({-50, 0}));
    EXPECT_EQ(stick->moveDir, Vec3(-1, 0, 0));
    // Again done in mid-drag, with no lift to trigger the reset.
    stick->gameObject().setActive(false);
    EXPECT_EQ(stick->moveDir, Vec3(0)) << "disabling returns it to rest";
}

}  // namespace
