/*
 * Turns linear progress into eased progress and converts easing values to and from their names.
 * evaluateEase selects a formula by enumerator, and most curves are built from an "in" shape: the
 * "out" form mirrors it as 1 - in(1 - t), and inOut joins a half-size copy to its mirror. Bounce
 * runs the other way, with the out form written out and the in form derived from it. Nothing here
 * keeps state, so calls are independent of each other and of their order.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace rs {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;
// The in-out forms of Back and Elastic use their own shapes: a deeper overshoot and a longer
// period, so each half keeps the feel of the whole in curve.
constexpr float kInOutBack = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f, kInOutElasticPeriod = 0.45f;

// The position in this table is the enumerator's numeric value, because parseEase and easeName
// cast between the two. Keep the order identical to Ease, or names will silently select other
// curves.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};

// Four parabolas that meet at height 1, since n equals d squared. For example, t = 0.5 falls in
// the second arc: t becomes about -0.0455, giving 0.0156 + 0.75 = 0.7656.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float inBack(float t, float overshoot) { return t * t * ((overshoot + 1.0f) * t - overshoot); }

// Rings with `period` (in units of t), a quarter period before t = 1 at its crest.
float inElastic(float t, float period) {
    // Pins the ends exactly: at t = 0 with period 0.3 the formula alone would give about -0.0005.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    const float w = 2.0f * kPi / period;
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t - 1.0f - period / 4.0f) * w);
}

float outElastic(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    constexpr float w = 2.0f * kPi / kElasticPeriod;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - kElasticPeriod / 4.0f) * w) + 1.0f;
}

// Without the guard the curve would start at 2^-10, about 0.001, instead of 0; outExpo has the
// same gap at its end.
float inExpo(float t) { return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
float outExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }

// In-out from an in curve: the first half plays it, the second half its mirror.
template <class F>
float inOut(F in, float t) {
    // The halves meet at 0.5 only if in(1) is 1. With a square at t = 0.75: in(0.5) = 0.25, so the
    // result is 0.875.
    return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

}  // namespace

float evaluateEase(Ease ease, float t) {
    const auto power = [](float x, int n) {
        float r = x;
        for (int i = 1; i < n; ++i) r *= x;
        return r;
    };
    const auto outPower = [&](float x, int n) { return 1.0f - power(1.0f - x, n); };
    // The max keeps the root real when x lies slightly outside the range.
    const auto inCirc = [](float x) { return 1.0f - std::sqrt(std::max(0.0f, 1.0f - x * x)); };
    const auto inBounce = [](float x) { return 1.0f - outBounce(1.0f - x); };
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return power(t, 2);
        case Ease::OutQuad: return outPower(t, 2);
        case Ease::InOutQuad: return inOut([&](float x) { return power(x, 2); }, t);
        case Ease::InCubic: return power(t, 3);
        case Ease::OutCubic: return outPower(t, 3);
        case Ease::InOutCubic: return inOut([&](float x) { return power(x, 3); }, t);
        case Ease::InQuart: return power(t, 4);
        case Ease::OutQuart: return outPower(t, 4);
        case Ease::InOutQuart: return inOut([&](float x) { return power(x, 4); }, t);
        case Ease::InQuint: return power(t, 5);
        case Ease::OutQuint: return outPower(t, 5);
        case Ease::InOutQuint: return inOut([&](float x) { return power(x, 5); }, t);
        case Ease::InExpo: return inExpo(t);
        case Ease::OutExpo: return outExpo(t);
        case Ease::InOutExpo: return inOut(inExpo, t);
        case Ease::InCirc: return inCirc(t);
        case Ease::OutCirc: return 1.0f - inCirc(1.0f - t);
        case Ease::InOutCirc: return inOut(inCirc, t);
        case Ease::InBack: return inBack(t, kBack);
        case Ease::OutBack: return 1.0f - inBack(1.0f - t, kBack);
        // inOut halves the dip below 0, and the larger constant makes up for it: both Back forms
        // dip to about -0.1.
        case Ease::InOutBack: return inOut([](float x) { return inBack(x, kInOutBack); }, t);
        case Ease::InElastic: return inElastic(t, kElasticPeriod);
        case Ease::OutElastic: return outElastic(t);
        case Ease::InOutElastic: return inOut([](float x) { return inElastic(x, kInOutElasticPeriod); }, t);
        case Ease::InBounce: return inBounce(t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return inOut(inBounce, t);
    }
    // Reached only by a value that matches no enumerator, which then eases linearly.
    return t;
}

// The match is exact and case-sensitive; an unknown name gives nullopt, so the caller chooses the
// fallback.
std::optional<Ease> parseEase(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(i);
    return std::nullopt;
}

std::string_view easeName(Ease ease) {
    const auto i = static_cast<size_t>(ease);
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace rs
