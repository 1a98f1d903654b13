/*
 * Exercises the shared helper functions and small components: turning, scale and fade animations,
 * hierarchy edits, screen measurements, text formats, collections, animator parameters, and the
 * trigger, self-destroying, collector and wobble components. Most tests use a fixture with one
 * engine and one object, start a helper, step simulated frames and compare the transform or
 * component with values worked out by hand. Animations are sampled before, during and after their
 * end, so early, late and repeated callbacks show up. Results depend on stepped time, not on the
 * wall clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/platform/DeviceProfile.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/AnimString.h"
#include "game/core/AutoDestroyComp.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/GCCollecter.h"
#include "game/core/TriggerUltimate.h"
#include "game/core/WobblePro.h"

namespace {

using EMU = ExtensionMethodUltimate;
using rs::Vec2;
using rs::Vec3;

constexpr double kFrame = 1.0 / 60.0;

// The two references are initialised from the engine, so it has to stay declared before them.
class ToolboxTest : public ::testing::Test {
protected:
    rs::Engine e;
    rs::GameObject& obj = e.createGameObject("obj");
    rs::Transform& t = obj.transform();

    // Rounds up to whole frames, so at least the requested time passes: 0.04 s is 2.4 frames and
    // runs 3. The small subtraction keeps a value such as 0.25 s at 15 frames when the division
    // lands a hair above.
    void seconds(double s) { e.runFrames(static_cast<int>(std::ceil(s / kFrame - 1e-6)), kFrame); }
    float yaw() const { return rs::wrapDegrees(t.eulerAngles().y); }
};

// Yaw 0 faces +Z, so x comes first in atan2: a direction of (5, 0, 0) gives 90 degrees. Wrapping
// matches the range that yaw() reports.
float expectedYaw(Vec3 d) { return rs::wrapDegrees(std::atan2(d.x, d.z) * 57.29578f); }

// Compares each axis by itself; a tolerance of 0 asks for the exact value.
void expectVec(Vec3 got, Vec3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// --- Turning ---------------------------------------------------------------------------------

TEST_F(ToolboxTest, LookAtFacesTargetAboutTheVerticalOnly) {
    // The targets cover several quadrants and heights. From (1, 0, 1), the target (1, -7, -1) lies
    // straight back and 7 below: yaw must be 180 with no pitch from the height.
    const Vec3 targets[] = {{0, 0, 5}, {5, 0, 0}, {-3, 2, -4}, {1, -7, -1}, {-2, 0, 0.001f}};
    t.setPosition({1, 0, 1});
    for (const Vec3& target : targets) {
        t.setEulerAngles({25, 10, 40});  // tilted: the turn must clear pitch and roll
        EMU::LookAtSupreme(t, target);
        const Vec3 d = target - t.position();
        EXPECT_NEAR(yaw(), expectedYaw(d), 1e-3f) << target.x << "," << target.z;
        const Vec3 fwd = t.forward();
        EXPECT_NEAR(fwd.y, 0.0f, 1e-5f);
        EXPECT_GT(glm::dot(Vec3(fwd.x, 0, fwd.z), glm::normalize(Vec3(d.x, 0, d.z))), 0.9999f);
    }
    t.setEulerAngles({0, 33, 0});
    EMU::LookAtSupreme(t, t.position() + Vec3(0, 5, 0));
    EXPECT_NEAR(yaw(), 33.0f, 1e-3f) << "a point straight above gives no yaw to turn to";

    // atan2(-1, -1) is -135 degrees, which wraps to 225.
    EMU::LookAtSupremeDir(t, {-1, 0, -1});
    EXPECT_NEAR(yaw(), 225.0f, 1e-3f);
}

TEST_F(ToolboxTest, LookAtTweenTurnsTheShortWayAndLands) {
    t.setEulerAngles({0, 170, 0});
    // Places the target at yaw -170, the same as 190. From 170 the short way is 20 degrees up
    // across 180; blending the raw numbers would instead sweep 340 degrees back through 0.
    const Vec3 target = t.position() + Vec3(std::sin(glm::radians(-170.0f)), 0, std::cos(glm::radians(-170.0f)));
    rs::Tween tw = EMU::LookAtSupreme(t, target, 0.5f);
    EXPECT_TRUE(tw.isActive());
    seconds(0.25);
    const float mid = yaw();
    EXPECT_TRUE(mid > 170.0f && mid < 190.0f) << "went the long way: " << mid;
    seconds(0.3);
    EXPECT_NEAR(yaw(), 190.0f, 1e-2f);
    EXPECT_FALSE(tw.isActive());
}

TEST_F(ToolboxTest, LookAtTweenWithTaskRunsItOnceOnLanding) {
    int done = 0;
    t.setEulerAngles({0, 10, 0});
    // The yaw goes from 10 to 225. The samples fall before the 0.4 s end, just after it, and half
    // a second later to catch a second call.
    EMU::LookAtSupreme(t, {-4, 0, -4}, 0.4f, [&] { ++done; });
    seconds(0.3);
    EXPECT_EQ(done, 0);
    seconds(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(yaw(), 225.0f, 1e-2f);
    seconds(0.5);
    EXPECT_EQ(done, 1);
}

TEST_F(ToolboxTest, LerpTurnBlendsForwardByDeltaTimesSpeed) {
    e.runFrames(1, kFrame);  // deltaTime is now 1/60
    t.setEulerAngles({0, 0, 0});
    EMU::LookAtSupremeLerp(t, {10, 0, 0}, 30.0f);  // factor 0.5: halfway between +Z and +X
    EXPECT_NEAR(yaw(), 45.0f, 1e-3f);
    EMU::LookAtSupremeLerp(t, {10, 0, 0}, 1e6f);  // clamped to 1
    EXPECT_NEAR(yaw(), 90.0f, 1e-3f);
    // The target is the object's own position, so the direction is zero and there is nothing to
    // turn towards.
    EMU::LookAtSupremeLerp(t, t.position(), 30.0f);  // no direction: the blend keeps the yaw
    EXPECT_NEAR(yaw(), 90.0f, 1e-3f);
}

// The result turns by at most speed times dt degrees, and its length blends by the share of the
// angle covered: 45 of 90 degrees takes a length of 2 halfway to 4, giving 3.
TEST_F(ToolboxTest, SlerpTurnsAtFixedAngularSpeedAndNeverPastTheTarget) {
    struct Case {
        Vec3 from, to;
        float speed, dt;
        Vec3 want;
    };
    const float s45 = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0}, 45, 1, {s45, 0, s45}},
        {{0, 0, 2}, {4, 0, 0}, 45, 1, {3 * s45, 0, 3 * s45}},  // half way: length blends 2 to 4
        {{0, 0, 1}, {1, 0, 0}, 1000, 1, {1, 0, 0}},            // would overshoot
        {{0, 0, 1}, {0, 0, 3}, 90, 1, {0, 0, 3}},               // already aligned
        {{0, 0, 1}, {0, 0, -1}, 90, 1, {1, 0, 0}},              // opposite: turns about the vertical
        {{0, 0, 1}, {1, 0, 0}, 0, 1, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const Vec3 got = EMU::SlerpDirSupreme(c.from, c.to, c.speed, c.dt);
        EXPECT_FALSE(std::isnan(got.x) || std::isnan(got.y) || std::isnan(got.z));
        // Exactly opposite vectors have no single shortest arc, so a quarter turn to either side
        // is accepted.
        if (c.from == Vec3(0, 0, 1) && c.to == Vec3(0, 0, -1)) {
            EXPECT_NEAR(std::abs(got.x), 1.0f, 1e-4f);
            EXPECT_NEAR(got.z, 0.0f, 1e-4f);
        } else {
            expectVec(got, c.want);
        }
    }
    // A zero start has no direction to turn from. The test asks just for a result that is a number
    // and leaves its value open.
    const Vec3 fromZero = EMU::SlerpDirSupreme({0, 0, 0}, {1, 0, 0}, 10, 1);
    EXPECT_FALSE(std::isnan(fromZero.x));
}

TEST_F(ToolboxTest, SlerpLookTurnsOneStepPerFrame) {
    e.runFrames(1, kFrame);
    t.setEulerAngles({0, 0, 0});
    // 60 degrees per second over one frame of 1/60 s is 1 degree. The next call adds 60 degrees on
    // the way to 180, reaching 61.
    EMU::LookAtSupSLerp(t, {10, 0, 0}, 60.0f);
    EXPECT_NEAR(yaw(), 1.0f, 1e-3f);
    EMU::LookAtSupSLerpDir(t, {0, 0, -1}, 60.0f * 60.0f);  // one frame covers 60 degrees
    EXPECT_NEAR(yaw(), 61.0f, 1e-3f);
}

// --- Scale animations ------------------------------------------------------------------------

TEST_F(ToolboxTest, PopupAlwaysEndsAtOneShrinkAtZero) {
    const rs::AnimationCurve curve = rs::AnimationCurve::easeInOut(0, 0, 1, 1);
    // The scale argument bounds the animation but is not where Popup ends: it finishes at 1 for
    // 0.5 and 2.5 alike. Shrink starts at that scale and ends at 0.
    for (float scale : {0.5f, 1.0f, 2.5f}) {
        for (bool withCurve : {false, true}) {
            // A leftover scale of 7 shows that Popup writes its starting value during the call,
            // before any frame has run.
            t.setLocalScale(Vec3(7.0f));
            rs::Tween tw = withCurve ? EMU::Popup(t, 0.3f, scale, curve) : EMU::Popup(t, 0.3f, scale);
            expectVec(t.localScale(), Vec3(0.0f));
            seconds(0.15);
            EXPECT_GT(t.localScale().x, 0.0f);
            EXPECT_LT(t.localScale().x, scale);
            seconds(0.2);
            // Zero tolerance: the last frame has to set the end value itself, since a rounding
            // remainder would stay on the object for good.
            expectVec(t.localScale(), Vec3(1.0f), 0.0f);

            tw = withCurve ? EMU::Shrink(t, 0.3f, scale, curve) : EMU::Shrink(t, 0.3f, scale);
            expectVec(t.localScale(), Vec3(scale));
            seconds(0.35);
            expectVec(t.localScale(), Vec3(0.0f), 0.0f);
        }
    }
}

TEST_F(ToolboxTest, PopingChangeDipsRunsTaskAndComesBack) {
    t.setLocalScale({2, 3, 4});
    int ran = 0;
    Vec3 atTask{0.0f};
    double when = 0;
    EMU::PopingCHange(t, [&] {
        ++ran;
        atTask = t.localScale();
        when = e.time().time;
    });
    // Eight frames, 0.13 s, are still on the way down. The next nine reach 0.28 s, past the bottom
    // at 0.24 s, where the task runs with the scale at 0.94 of the original on each axis.
    seconds(0.12);
    EXPECT_EQ(ran, 0);
    EXPECT_LT(t.localScale().x, 2.0f);
    seconds(0.14);
    EXPECT_EQ(ran, 1);
    expectVec(atTask, Vec3(2, 3, 4) * 0.94f);
    EXPECT_NEAR(when, 0.24, kFrame + 1e-9);
    seconds(0.2);
    expectVec(t.localScale(), Vec3(2, 3, 4));
    EXPECT_EQ(ran, 1);
}

TEST_F(ToolboxTest, PopingChangeTaskMayDestroyTheObject) {
    // The task runs between the two halves of the animation, so the return half has to cope with a
    // transform that is already gone.
    EMU::PopingCHange(t, [&] { e.destroyImmediate(obj); });
    seconds(0.6);  // under the sanitizers this catches a use of the dead transform
    EXPECT_EQ(e.find("obj"), nullptr);
}

TEST_F(ToolboxTest, DisappearShrinksToZeroThenHidesAndCallsBackOnce) {
    auto& child = e.createGameObject("child", &t);
    auto& comp = child.addComponent<TriggerUltimate>();
    struct Way {
        const char* name;
        std::function<rs::Tween(std::function<void()>)> start;
        rs::GameObject* target;
    };
    // The three overloads lead to the same animation but start from a transform, an object or a
    // component. The component sits on the child, so hiding the parent by mistake would fail.
    const Way ways[] = {
        {"transform", [&](auto cb) { return EMU::FuckingDissapear(t, cb); }, &obj},
        {"object", [&](auto cb) { return EMU::FuckingDissapear(obj, cb); }, &obj},
        {"component", [&](auto cb) { return EMU::FuckingDissapear(comp, cb); }, &child},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        // The round before left its target inactive at scale 0, and an inactive parent would
        // affect the child's round, so both are restored each time.
        obj.setActive(true);
        child.setActive(true);
        t.setLocalScale(Vec3(1.5f));
        child.transform().setLocalScale(Vec3(1.5f));
        int calls = 0;
        w.start([&] { ++calls; });
        seconds(0.30);
        EXPECT_TRUE(w.target->activeSelf());
        EXPECT_GT(w.target->transform().localScale().x, 0.0f);
        EXPECT_EQ(calls, 0);
        // Three more frames take the time from 0.30 to 0.35 s. The end falls between them, and
        // hiding, zero scale and callback must all have happened by then.
        seconds(0.04);
        EXPECT_FALSE(w.target->activeSelf());
        expectVec(w.target->transform().localScale(), Vec3(0.0f), 0.0f);
        EXPECT_EQ(calls, 1);
        seconds(0.5);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ToolboxTest, DisappearOfADestroyedObjectIsSilent) {
    int calls = 0;
    EMU::FuckingDissapear(t, [&] { ++calls; });
    seconds(0.1);
    // The object goes partway through the shrink, and its callback has to go with it instead of
    // running on a dead target.
    e.destroy(obj);
    seconds(0.5);
    EXPECT_EQ(calls, 0);
}

// --- Fades -----------------------------------------------------------------------------------

TEST_F(ToolboxTest, GroupFadesReachTheirEndAndOnlyTheTasklessOnePlaysWhilePaused) {
    auto& group = obj.addComponent<rs::CanvasGroup>();
    // With game time stopped, frames still carry real time. That separates the two overloads: the
    // fade without a task finishes, and the one with a task waits for the scale to return to 1.
    e.time().timeScale = 0.0;  // paused game
    EMU::Fade(group, true, 0.3f);
    EXPECT_EQ(group.alpha, 0.0f);
    seconds(0.35);
    EXPECT_EQ(group.alpha, 1.0f) << "the taskless fade follows real time";

    int done = 0;
    EMU::Fade(group, false, 0.3f, [&] { ++done; });
    EXPECT_EQ(group.alpha, 1.0f);
    seconds(0.5);
    EXPECT_EQ(group.alpha, 1.0f) << "the fade with a task follows game time";
    EXPECT_EQ(done, 0);
    e.time().timeScale = 1.0;
    seconds(0.35);
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(ToolboxTest, FadeInEasesOutFadeOutEasesIn) {
    auto& in = obj.addComponent<rs::CanvasGroup>();
    auto& out = e.createGameObject("out").addComponent<rs::CanvasGroup>();
    EMU::Fade(in, true, 1.0f);
    EMU::Fade(out, false, 1.0f, [] {});
    seconds(0.25);
    // A quarter of the way in, sin(22.5 degrees) is about 0.38 where a linear fade would be at
    // 0.25. The fade-out stands at cos(22.5 degrees), about 0.92, instead of 0.75.
    EXPECT_NEAR(in.alpha, std::sin(0.25f * 3.14159265f / 2), 0.02f);  // out-sine runs ahead of linear
    EXPECT_NEAR(out.alpha, std::cos(0.25f * 3.14159265f / 2), 0.02f);  // in-sine lags behind
}

TEST_F(ToolboxTest, ImageAndTextFadesKeepTheColour) {
    auto& image = e.createGameObject("img").addComponent<rs::UiImage>();
    auto& text = e.createGameObject("txt").addComponent<rs::Text>();
    image.color = {0.2f, 0.4f, 0.6f, 1.0f};
    text.color = {0.9f, 0.8f, 0.7f, 0.5f};
    int done = 0;
    EMU::FadeColorAlpha(image, 1.0f, 0.25f, 0.3f, rs::Ease::Linear, [&] { ++done; });
    EMU::FadeColorAlpha(text, 0.0f, 1.0f, 0.3f, rs::Ease::OutQuad);
    // The start alpha is applied in the call itself: the text had 0.5 and reads 0 before any frame
    // has passed.
    EXPECT_EQ(text.color.a, 0.0f);
    seconds(0.35);
    EXPECT_FLOAT_EQ(image.color.a, 0.25f);
    EXPECT_FLOAT_EQ(text.color.a, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Vec3(image.color), Vec3(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(Vec3(text.color), Vec3(0.9f, 0.8f, 0.7f));

    EMU::SetAlpha(image, 0.6f);
    EXPECT_EQ(image.color, rs::Vec4(0.2f, 0.4f, 0.6f, 0.6f));
}

TEST_F(ToolboxTest, DropDownChangesHeightOnly) {
    auto& canvas = obj.addComponent<rs::Canvas>();
    (void)canvas;
    auto& rect = rs::createRect(e, "panel", &t);
    rect.setSize({300, 40});
    rs::Tween tw = EMU::DropDownTo(rect, 500, 0.2f);
    EXPECT_TRUE(tw.isActive());
    seconds(0.25);
    // The width has to keep its 300 while the height goes from 40 to 500.
    EXPECT_NEAR(rect.size().x, 300.0f, 1e-3f);
    EXPECT_NEAR(rect.size().y, 500.0f, 1e-3f);
}

// --- Hierarchy -------------------------------------------------------------------------------

struct DestroyOrder : rs::Component {
    // Holds the log by reference, so the vector has to outlive the component. The test clears the
    // children while it is still in scope.
    explicit DestroyOrder(std::vector<std::string>& log) : log_(log) {}
    void onDestroy() override { log_.push_back(gameObject().name()); }
    std::vector<std::string>& log_;
};

TEST_F(ToolboxTest, ClearAllChildDestroysEveryChildLastFirst) {
    EMU::ClearAllChild(t);  // nothing to clear
    EXPECT_EQ(t.childCount(), 0);
    EXPECT_TRUE(obj.alive());

    std::vector<std::string> order;
    for (const char* n : {"a", "b", "c"}) e.createGameObject(n, &t).addComponent<DestroyOrder>(order);
    // Hangs below the first child, to show that destroying a child takes its own subtree along.
    e.createGameObject("grandchild", t.child(0));
    EMU::ClearAllChild(t);
    EXPECT_EQ(t.childCount(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
    // Just the fixture's object is left, and no frame has run since the call, so the clearing does
    // not wait for the next tick.
    EXPECT_EQ(e.objectCount(), 1u);
}

TEST_F(ToolboxTest, MultiParentEndsUnderTargetKeepingTheWorldPose) {
    auto& mover = e.createGameObject("mover").transform();
    mover.setPosition({3, 4, 5});

    EMU::SetParentWithMultiParetn(mover, t, true);  // target at the root
    EXPECT_EQ(mover.parent(), &t);
    expectVec(mover.position(), {3, 4, 5});

    // A chain deeper than the ancestors it walks.
    rs::Transform* p = &e.createGameObject("root").transform();
    // Each of the 13 levels adds an offset and 15 degrees of yaw, so the last node's axes differ
    // from the world's. Keeping the local pose by mistake would move the object far from (3, 4,
    // 5).
    for (int i = 0; i < 13; ++i) {
        p = &e.createGameObject(std::to_string(i), p).transform();
        p->setLocalPosition({1, 0, 0});
        p->setLocalEulerAngles({0, 15, 0});
    }
    EMU::SetParentWithMultiParetn(mover, *p, true);
    EXPECT_EQ(mover.parent(), p);
    // Rounding builds up through the nested transforms, so the tolerance is wider than for the
    // root-level case.
    expectVec(mover.position(), {3, 4, 5}, 1e-3f);
}

TEST_F(ToolboxTest, CopiesWorldPositionAndRotation) {
    auto& parent = e.createGameObject("p").transform();
    parent.setPosition({1, 2, 3});
    parent.setEulerAngles({0, 90, 0});
    auto& target = e.createGameObject("target", &parent).transform();
    // The parent's yaw of 90 turns local +Z into world +X, so the target stands at (3, 2, 3).
    // Copying the local position would give (0, 0, 2).
    target.setLocalPosition({0, 0, 2});
    EMU::SetPositionAndRotationPrime(t, target);
    expectVec(t.position(), target.position());
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), target.rotation())), 1.0f, 1e-5f);
}

// --- Screen ----------------------------------------------------------------------------------

TEST_F(ToolboxTest, ScreenRatioOffsetOnlyForScreensTallerThanSixteenByNine) {
    struct Case {
        int w, h;
        float want;  // for an offset of 100
    };
    // Above 16:9 the offset is scaled by the screen's ratio over 16:9: 2400/1080 is 2.222, divided
    // by 1.778 gives 1.25, hence 125. At exactly 16:9 or wider the result is 0, so the value jumps
    // at the limit instead of growing from 0.
    const Case cases[] = {
        {1080, 2400, 100.0f * (2400.0f / 1080.0f) / (16.0f / 9.0f)},  // 125
        {1080, 1920, 0.0f},
        {720, 1280, 0.0f},
        {1440, 1080, 0.0f},
        {1080, 2340, 100.0f * (2340.0f / 1080.0f) / (16.0f / 9.0f)},
    };
    for (const Case& c : cases) {
        e.system<rs::Screen>().setSize(c.w, c.h);
        EXPECT_NEAR(EMU::GetNewScreenRatioToRootScreenOffset(100.0f), c.want, 1e-3f) << c.w << "x" << c.h;
    }
    e.system<rs::Screen>().setSize(1080, 2400);
    EXPECT_NEAR(EMU::GetNewScreenRatioToRootScreenOffset(100.0f), 125.0f, 1e-3f);
}

TEST_F(ToolboxTest, SafeAreaOnANotchedPhone) {
    rs::DeviceProfile::phone().applyTo(e);  // 1080x2400, 96 px notch strip and 48 px gesture bar
    auto& canvas = obj.addComponent<rs::Canvas>();
    const float scale = std::sqrt(2400.0f / 1920.0f);  // even match of 1080x1920 to 1080x2400
    ASSERT_NEAR(canvas.scaleFactor(), scale, 1e-4f);
    // Insets are device pixels and the canvas uses its own units, so they are divided by the
    // scale: 144 / 1.118 is about 128.8. Top and bottom strips are counted together.
    const float length = (96.0f + 48.0f) / scale;
    EXPECT_NEAR(EMU::GetSafeAreaLength(canvas), length, 1e-3f);

    auto& rect = rs::createRect(e, "header", &t);
    rect.anchoredPosition = {10, -20};
    EMU::SafeAreaAdaption(rect, canvas);
    EXPECT_NEAR(rect.anchoredPosition.x, 10.0f, 1e-4f);
    // The header moves down by the full length, the bottom strip included, and its x offset is
    // left alone.
    EXPECT_NEAR(rect.anchoredPosition.y, -20.0f - length, 1e-3f);

    auto& panel = rs::createRect(e, "panel", &t);
    panel.stretchToParent();
    panel.setOffsetMax({-30, 0});
    EMU::SafeAreaParentAdoption(panel, canvas);
    EXPECT_NEAR(panel.offsetMax().x, -30.0f, 1e-3f);
    // For the stretched panel the same length is taken off the top edge instead, so the panel gets
    // shorter while its right margin of -30 stays.
    EXPECT_NEAR(panel.offsetMax().y, -length, 1e-3f);
    EXPECT_NEAR(panel.size().y, canvas.size().y - length, 1e-2f);

    e.system<rs::Screen>().setSize(1080, 1920);  // no insets
    EXPECT_EQ(EMU::GetSafeAreaLength(canvas), 0.0f);
}

TEST_F(ToolboxTest, CanvasPositionOfAWorldPoint) {
    auto& canvasRect = rs::createRect(e, "canvasRect");
    canvasRect.sizeDelta = {1080, 1920};
    EXPECT_EQ(EMU::ToCanvasPos(canvasRect, {0, 0, 10}), Vec2(0, 0)) << "no camera";

    auto& cam = e.createGameObject("cam").addComponent<rs::Camera>();
    // Without this tag the camera is not the main one, and the helper would still find no camera
    // to project with.
    cam.gameObject().setTag("MainCamera");
    const Vec2 centre = EMU::ToCanvasPos(canvasRect, {0, 0, 10});
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    // The result is measured from the canvas centre, so a point up and to the right is positive on
    // both axes and, while in view, within half the size: 540 by 960.
    const Vec2 upRight = EMU::ToCanvasPos(canvasRect, {1, 1, 10});
    EXPECT_GT(upRight.x, 0.0f);
    EXPECT_GT(upRight.y, 0.0f);
    EXPECT_LE(upRight.x, 540.0f);
    EXPECT_LE(upRight.y, 960.0f);
}

TEST_F(ToolboxTest, FullQuadsCoverTheUnitSquare) {
    auto target = std::make_shared<rs::RenderTexture>(8, 8);
    auto material = rs::Material::create("Unlit");
    rs::Renderer& r = e.system<rs::Renderer>();
    // The device's draw count is a running total, so the test takes the difference across the two
    // calls.
    const int before = r.device().stats().draws;
    EMU::DrawFullQuad(target, *material);
    rs::Mesh mesh;
    EMU::DrawFullQuadIndex(target, *material, mesh);
    EXPECT_EQ(r.device().stats().draws, before + 2);

    ASSERT_EQ(mesh.vertices.size(), 4u);
    const Vec2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The z of each corner carries a number of its own, not a common depth, so the corner order
    // and these numbers have to change together.
    const float depth[] = {2, 0, 1, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices[i].uv, uv[i]);
        EXPECT_EQ(Vec2(mesh.vertices[i].position), uv[i]);
        EXPECT_EQ(mesh.vertices[i].position.z, depth[i]);
    }
    // Two triangles share the four vertices, which takes six indices.
    EXPECT_EQ(mesh.indices.size(), 6u);
}

// --- Text and collections --------------------------------------------------------------------

TEST(ToolboxText, TimeFormats) {
    using std::chrono::seconds;
    struct Case {
        long long s;
        const char* pro;
        const char* spin;
    };
    // The first format lets hours run past 24, and the second has no hour field, so its minutes
    // keep growing: 18429 s is 5:07:09 or 307m09s. Negative spans are shown as zero.
    const Case cases[] = {
        {0, "0:00:00", "00m00s"},
        {59, "0:00:59", "00m59s"},
        {61, "0:01:01", "01m01s"},
        {3600 * 5 + 60 * 7 + 9, "5:07:09", "307m09s"},
        {3600 * 30, "30:00:00", "1800m00s"},
        {-5, "0:00:00", "00m00s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EMU::ToTimeFormatPro(seconds(c.s)), c.pro);
        EXPECT_EQ(EMU::ToTimeFormatSpin(seconds(c.s)), c.spin);
    }
}

enum class Demo { BodyKit, GunTurret };
// The unnamed parameter serves to choose this overload by type. A new Demo value needs its entry
// here to have a name.
constexpr auto enumNames(Demo) {
    return std::array{rs::EnumName<Demo>{Demo::BodyKit, "BodyKit"}, rs::EnumName<Demo>{Demo::GunTurret, "GunTurret"}};
}

TEST(ToolboxText, CamelCaseReadsAsWords) {
    // A space goes before each capital after the first character, so a run of capitals is split
    // into letters. Digits and underscores do not split, and outer spaces are trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"CarBodyPart", "Car Body Part"}, {"lower", "lower"}, {"", ""}, {"ABC", "A B C"}, {"  padded  ", "padded"},
        {"Part_1", "Part_1"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(EMU::ToFormattedText(in), want) << in;
    EXPECT_EQ(EMU::ToFormattedText(Demo::GunTurret), "Gun Turret");
}

TEST(ToolboxCollections, RandomElementIsUniformAndInRange) {
    rs::Engine e;
    std::vector<int> list{10, 20, 30, 40};
    std::array<int, 3> arr{1, 2, 3};
    std::map<int, int> seen;
    std::set<int> seenArr;
    for (int i = 0; i < 4000; ++i) {
        ++seen[EMU::GetRandom(list)];
        seenArr.insert(EMU::GetRandom(arr));
    }
    ASSERT_EQ(seen.size(), 4u);
    // Each of the four values is expected 1000 times with a standard deviation of about 27, so a
    // margin of 150 is over five deviations and a fair draw hardly ever fails.
    for (const auto& [v, n] : seen) EXPECT_NEAR(n, 1000, 150) << v;
    EXPECT_EQ(seenArr, (std::set<int>{1, 2, 3}));
    std::vector<int> one{7};
    EXPECT_EQ(EMU::GetRandom(one), 7);
}

TEST(ToolboxCollections, MatrixRowsAndLengthsAndContent) {
    MatrixPrime<int> m;
    EXPECT_EQ(m.GetLength(0), 0);
    EXPECT_EQ(m.GetLength(1), 0);
    rs::FieldContext ctx;
    // The rows differ in length on purpose. GetLength(1) reports 3 although the second row holds
    // one value, so a loop bounded by it can run past a short row; m(1, 1) then throws.
    const rs::Json j = rs::Json::parse(R"({"cars": [{"parts": [1, 2, 3]}, {"parts": [4]}]})");
    ASSERT_TRUE(rs::fieldsOf<MatrixPrime<int>>().read(&m, j, ctx, rs::JsonPointer(), "matrix"));
    EXPECT_EQ(m.GetLength(0), 2);
    EXPECT_EQ(m.GetLength(1), 3);
    EXPECT_EQ(m.GetLength(2), 3);
    EXPECT_EQ(m(0, 2), 3);
    EXPECT_EQ(m(1, 0), 4);
    EXPECT_EQ(m.cars[0][1], 2);
    EXPECT_THROW(m(1, 1), std::out_of_range);
}

TEST(ToolboxCollections, SharedVectorsAreTheEnginesDirections) {
    // The shared directions are what an unrotated node reports, so code that mixes them with a
    // transform's own axes agrees with it; a turned node's axes turn away from them.
    rs::Engine e;
    rs::Transform& t = e.createGameObject("node").transform();
    // Compared exactly, without tolerance: an unrotated node has to report the very same values.
    EXPECT_EQ(t.forward(), Vector3Pot::forward);
    EXPECT_EQ(t.right(), Vector3Pot::right);
    EXPECT_EQ(t.up(), Vector3Pot::up);
    EXPECT_EQ(t.localScale(), Vector3Pot::one);
    t.setLocalEulerAngles({0, 90, 0});
    EXPECT_NEAR(glm::distance(t.forward(), Vector3Pot::right), 0.0f, 1e-5f) << "yaw 90 faces +X";
    // The scratch vector holds the last one built.
    const Vec3 built = Vector3Pot::GetVector3(1, 2, 3);
    Vector3Pot::GetVector3(4, 5, 6);
    EXPECT_EQ(built, Vec3(1, 2, 3)) << "a copy, not a view of the scratch vector";
    EXPECT_EQ(Vector3Pot::tempVector3, Vec3(4, 5, 6));
}

// --- Animator parameters ---------------------------------------------------------------------

// A figure whose animator leaves Idle for Attack or Die by trigger; "Run" is a state, not a trigger.
TEST(ToolboxAnimator, ResetsEveryTriggerSoNoneFiresLater) {
    rs::Engine e;
    rs::GameObject& figure = e.createGameObject("Figure");
    e.createGameObject("Rig", &figure.transform());
    auto& anim = figure.addComponent<rs::Animator>();
    anim.setController(rs::AnimatorController::parse(rs::Json::parse(R"({
      "clips": {"Idle": {"length": 1, "tracks": [{"node": "Rig", "property": "position", "keys": [[0, 0, 0, 0]]}]},
                "Run": {"length": 1, "tracks": []}, "Attack": {"length": 1, "tracks": []}, "Die": {"length": 1, "tracks": []}},
      "states": [{"name": "Idle"}, {"name": "Run"}, {"name": "Attack"}, {"name": "Die"}],
      "transitions": [{"trigger": "Attack", "from": "Idle", "to": "Attack"}, {"trigger": "Die", "from": "Idle", "to": "Die"}]
    })"), "Figure", "Figure.json"));
    // The transitions leave from Idle only, so in Run the two triggers stay set instead of being
    // used up. Returning to Idle later is what would fire any that the reset missed.
    anim.Play("Run");
    anim.SetTrigger(AnimString::ATTACK);
    anim.SetTrigger(AnimString::DIE);
    EMU::ResetAllAnimatorTriggers(anim);
    EXPECT_FALSE(anim.IsTriggerSet(AnimString::ATTACK));
    EXPECT_FALSE(anim.IsTriggerSet(AnimString::DIE));
    anim.Play("Idle");
    e.runFrames(10);
    EXPECT_EQ(anim.CurrentStateName(), "Idle") << "no trigger was left to fire";
}

TEST(ToolboxAnimator, ParameterHashIsFnv1aAndTellsTheCharactersParametersApart) {
    // Published 32-bit FNV-1a test vectors: a wrong offset, prime or order fails them.
    struct Case {
        const char* text;
        uint32_t hash;
    };
    // The hash is compared as unsigned because values such as 0xe40c292c have the top bit set and
    // would be negative as a signed int.
    for (const Case c : {Case{"", 0x811c9dc5u}, Case{"a", 0xe40c292cu}, Case{"foobar", 0xbf9cf968u}})
        EXPECT_EQ(static_cast<uint32_t>(StringToHash(c.text)), c.hash) << '"' << c.text << '"';
    // Two parameters with one hash would fire each other's triggers.
    const std::set<int> all{AnimString::RUN,     AnimString::IDLE,    AnimString::IDLE_1,  AnimString::ATTACK,
                            AnimString::DIE,     AnimString::WIN,     AnimString::GET_HIT, AnimString::WALK,
                            AnimString::JUMP,    AnimString::DANCE,   AnimString::DANCE_1, AnimString::DANCE_2,
                            AnimString::DANCE_3, AnimString::DANCE_4, AnimString::DANCE_5, AnimString::DANCE_6,
                            AnimString::DANCE_7, AnimString::DANCE_8, AnimString::DANCE_9};
    // A set drops equal values, so 19 entries remain only if all 19 hashes differ. A new parameter
    // has to be added to the list and to this count.
    EXPECT_EQ(all.size(), 19u);
}

// --- Small components ------------------------------------------------------------------------

TEST_F(ToolboxTest, TriggerFiresForTheCarOnceUnlessMulti) {
    auto& once = obj.addComponent<TriggerUltimate>();
    auto& multi = e.createGameObject("multi").addComponent<TriggerUltimate>();
    // Lets this trigger fire on each entry; the other keeps the default and stops after its first.
    multi.isMultiTrigger = true;
    int onceCount = 0, multiCount = 0;
    once.onTrigger.subscribe([&] { ++onceCount; });
    multi.onTrigger.subscribe([&] { ++multiCount; });

    auto& car = e.createGameObject("car").addComponent<AutoDestroyComp>();  // any component will do
    auto& other = e.createGameObject("prop").addComponent<AutoDestroyComp>();
    car.gameObject().setTag("Car");
    other.gameObject().setTag("Untagged");

    // Untagged visitors come first, so the later count also shows that they do not use up the
    // single firing.
    for (int i = 0; i < 3; ++i) {
        once.onTriggerEnter(other);
        multi.onTriggerEnter(other);
    }
    EXPECT_EQ(onceCount + multiCount, 0);
    for (int i = 0; i < 3; ++i) {
        once.onTriggerEnter(car);
        multi.onTriggerEnter(car);
    }
    EXPECT_EQ(onceCount, 1);
    EXPECT_EQ(multiCount, 3);
}

TEST_F(ToolboxTest, AutoDestroyAfterItsDelayEvenWhilePaused) {
    auto& c = obj.addComponent<AutoDestroyComp>();
    c.delayTime = 0.5f;
    // With game time stopped, the half-second delay can run out only if it is measured in real
    // time. The object is still there at 0.4 s and gone by 0.6 s.
    e.time().timeScale = 0.0;
    rs::Ref<rs::GameObject> ref(&obj);
    seconds(0.4);
    EXPECT_TRUE(ref);
    seconds(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(ToolboxTest, CollectorSurvivesLoadsAndRunsEveryThirtySeconds) {
    e.scenes().registerScene(2, "Gameplay", [](rs::Engine&) {});
    auto& gc = obj.addComponent<GCCollecter>();
    rs::Ref<GCCollecter> ref(&gc);
    e.runFrames(1, kFrame);
    // The first frame sets the next run to its own time plus 30 s, about 30.017.
    EXPECT_NEAR(gc.nextTime, kFrame + 30.0, 1e-6);
    e.scenes().loadScene(2);
    // After 1741 frames the time is about 29.02 s, so the due time must be unchanged, also by the
    // scene load. The 62 frames below reach 30.05 s, which triggers a run and moves the next one
    // past 60 s.
    e.runFrames(60 * 29, kFrame);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(gc.nextTime, kFrame + 30.0, 1e-6);
    e.runFrames(62, kFrame);
    EXPECT_GT(gc.nextTime, 60.0);
}

TEST_F(ToolboxTest, WobbleGrowsWithTurningIsCappedAndSettles) {
    auto& renderer = obj.addComponent<rs::MeshRenderer>(std::make_shared<rs::Mesh>(), rs::Material::create("Unlit"));
    auto& w = obj.addComponent<WobblePro>();
    // The first frame has no earlier pose to compare with, so no wobble may appear from the
    // starting rotation.
    e.runFrames(1, kFrame);
    EXPECT_EQ(w.wobbleAmountToAddX, 0.0f);

    // A sharp turn about z adds at most MaxWobble per frame.
    t.setLocalEulerAngles({0, 0, 40});
    e.runFrames(1, kFrame);
    EXPECT_NEAR(w.wobbleAmountToAddX, w.MaxWobble, 1e-6f);
    // Turning about z feeds the X wobble and turning about x feeds the Z wobble, so this one stays
    // exactly 0.
    EXPECT_EQ(w.wobbleAmountToAddZ, 0.0f);
    // A small turn about x: 1 degree × 0.62 × MaxWobble; crossing 0 degrees counts as 1, not 359.
    t.setLocalEulerAngles({0.5f, 0, 40});
    e.runFrames(1, kFrame);
    t.setLocalEulerAngles({-0.5f, 0, 40});
    e.runFrames(1, kFrame);
    // The two small turns add up to 1.5 degrees, or 0.93 times MaxWobble before any decay, which
    // is inside the bound of 1.24.
    EXPECT_LT(std::abs(w.wobbleAmountToAddZ), 2 * 0.62f * w.MaxWobble + 1e-6f);
    EXPECT_GT(std::abs(w.wobbleAmountToAddZ), 0.0f);

    e.runFrames(60 * 10, kFrame);  // still: the wobble dies away
    EXPECT_LT(std::abs(w.wobbleAmountToAddX), 1e-4f);
    EXPECT_LT(std::abs(w.wobbleAmountToAddZ), 1e-4f);
    auto material = renderer.material();
    // The material has to hold the same numbers as the component after the last frame, since the
    // shader reads the wobble from these two properties.
    EXPECT_EQ(material->getFloat("_Wx"), w.wobbleAmountX);
    EXPECT_EQ(material->getFloat("_Wz"), w.wobbleAmountZ);
}

}  // namespace
