/*
 * Covers easing functions, animation curves and how tweens use both. Easings are checked for
 * shared properties first, then against known values; curves are evaluated alone before one is
 * handed to a tween. The tween tests drive TweenManager by calling update directly, so progress
 * depends only on the given time steps. An easing maps progress to a fraction of the change, which
 * may go below 0 or above 1.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenManager.h"

using namespace rs;

namespace {

// Assumes the enum runs from 0 without gaps and ends with InOutBounce; an ease added after it
// would escape the loop below.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

TEST(Ease, EveryEaseMapsZeroToZeroAndOneToOneAndParsesByName) {
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        const std::string_view name = easeName(e);
        SCOPED_TRACE(std::string(name));
        EXPECT_NEAR(evaluateEase(e, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(evaluateEase(e, 1.0f), 1.0f, 1e-5f);
        ASSERT_FALSE(name.empty());
        // The name must lead back to the same value, so two eases sharing one name would fail
        // here.
        EXPECT_EQ(parseEase(name), e);
        // Continuous at the middle, where the in-out forms switch halves.
        EXPECT_NEAR(evaluateEase(e, 0.5f - 1e-4f), evaluateEase(e, 0.5f + 1e-4f), 0.02f);
    }
    // Names must match exactly, including case, and a family name without its direction is
    // refused.
    EXPECT_EQ(parseEase("outquad"), std::nullopt);
    EXPECT_EQ(parseEase(""), std::nullopt);
    EXPECT_EQ(parseEase("Quad"), std::nullopt);
}

TEST(Ease, KnownValues) {
    // The values follow from the formulas. InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375, and
    // InExpo at 0.5 is 2^-5 = 0.03125. The out forms mirror the in forms: InBounce at 0.5 is 1 -
    // 0.765625 = 0.234375.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},     {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::OutQuart, 0.5f, 0.9375f},   {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 0.29289322f}, {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        // The in-out forms of Back and Elastic have their own overshoot (1.70158 x 1.525) and
        // period (0.45), not those of the in curves.
        {Ease::InOutBack, 0.25f, -0.0996818f}, {Ease::InOutBack, 0.75f, 1.0996818f},
        {Ease::InOutElastic, 0.45f, 0.0434120f}, {Ease::InOutElastic, 0.55f, 0.9565880f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::InElastic, 0.9f, -0.25f},
        {Ease::OutElastic, 0.1f, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(easeName(c.ease)));
        EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
    EXPECT_LT(evaluateEase(Ease::InBack, 0.3f), 0.0f) << "back pulls back before it goes";
    EXPECT_GT(evaluateEase(Ease::OutBack, 0.7f), 1.0f) << "and overshoots at the other end";
    float highest = 0.0f;
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) highest = std::max(highest, evaluateEase(Ease::OutElastic, t));
    EXPECT_GT(highest, 1.05f);
}

TEST(AnimationCurve, HermiteBetweenKeysHeldOutside) {
    // The arguments are start time, start value, end time and end value, so this line rises by 2
    // per unit of time.
    const AnimationCurve line = AnimationCurve::linear(0, 0, 2, 4);
    EXPECT_FLOAT_EQ(line.evaluate(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(line.evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(line.evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line.evaluate(3.0f), 4.0f);

    const AnimationCurve smooth = AnimationCurve::easeInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(smooth.evaluate(0.5f), 0.5f);
    // By that formula, 3 * 0.01 - 2 * 0.001 = 0.028, where a straight line would give 0.1.
    EXPECT_NEAR(smooth.evaluate(0.1f), 0.028f, 1e-5f);  // 3t² − 2t³: flat at the ends

    AnimationCurve bump;  // keys added out of order stay sorted
    bump.addKey({1.0f, 0.0f, 0.0f, 0.0f});
    bump.addKey({0.0f, 0.0f, 0.0f, 0.0f});
    bump.addKey({0.5f, 2.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(bump.evaluate(0.5f), 2.0f);
    // Halfway between the values 0 and 2 with flat tangents gives their mean, 1.
    EXPECT_FLOAT_EQ(bump.evaluate(0.25f), 1.0f);
    EXPECT_FLOAT_EQ(bump.startTime(), 0.0f);
    EXPECT_FLOAT_EQ(bump.endTime(), 1.0f);
}

TEST(AnimationCurve, AsTweenEasingSpansTheCurvesOwnKeyTimes) {
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    float v = 0.0f;
    // Keys from 0 to 4 s of curve time: the tween maps its own progress onto that span.
    tweens.fromTo(0.0f, 10.0f, 1.0, [&](float x) { v = x; }).setEase(AnimationCurve::linear(0, 0, 4, 2));
    // Half of the one-second tween maps to curve time 2, where the line from 0 to 2 has reached 1:
    // 10 + 1 * (20 - 10) would be wrong for a target of 10, so the change is 0 + 1 * 10 = 10.
    tweens.update(0.5, 0.5);
    EXPECT_FLOAT_EQ(v, 10.0f) << "half way along the curve its value is 1, so the full change";
    // At the end the curve gives 2, so the result is 0 + 2 * 10 = 20; the tween must not snap to
    // its target on completion.
    tweens.update(0.5, 0.5);
    EXPECT_FLOAT_EQ(v, 20.0f) << "curve values beyond 1 overshoot the target, like Back";
}

TEST(AnimationCurve, AnEmptyCurveEasesLinearlyAndReachesTheTarget) {
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    float v = -1.0f;
    bool completed = false;
    Tween t = tweens.fromTo(0.0f, 10.0f, 1.0, [&](float x) { v = x; }).setEase(AnimationCurve{}).onComplete([&] {
        completed = true;
    });
    tweens.update(0.25, 0.25);
    // Progress 0.25 gives 2.5 if linear; the default OutQuad would give 4.375, so the empty curve
    // does not fall back to it.
    EXPECT_FLOAT_EQ(v, 2.5f);
    tweens.update(0.75, 0.75);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(v, 10.0f);
    // An empty curve also replaces an easing set before it.
    float w = -1.0f;
    tweens.fromTo(0.0f, 4.0f, 1.0, [&](float x) { w = x; }).setEase(Ease::InQuad).setEase(AnimationCurve{});
    tweens.update(0.5, 0.5);
    // Linear gives 4 * 0.5 = 2, where the earlier InQuad would give 1 and the default OutQuad 3.
    EXPECT_FLOAT_EQ(w, 2.0f);
}

TEST(Ease, DefaultEaseIsOutQuadAndIsASetting) {
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    EXPECT_EQ(tweens.defaultEase(), Ease::OutQuad);
    float a = 0.0f, b = 0.0f;
    tweens.fromTo(0.0f, 1.0f, 1.0, [&](float x) { a = x; });
    // The default is taken when a tween is created. The first tween keeps OutQuad and reaches 1 -
    // 0.5^2 = 0.75 even though the setting changes before the update, while the second is linear
    // and reaches 0.5.
    tweens.setDefaultEase(Ease::Linear);
    tweens.fromTo(0.0f, 1.0f, 1.0, [&](float x) { b = x; });
    tweens.update(0.5, 0.5);
    EXPECT_FLOAT_EQ(a, 0.75f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

}  // namespace
