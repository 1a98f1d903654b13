#pragma once
#include <optional>
#include <string_view>

namespace rs {

// The standard easing family. Every function maps 0 to 0 and 1 to 1; Back and Elastic overshoot
// in between.
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// Eased progress for linear progress t in [0, 1].
float evaluateEase(Ease ease, float t);

// Content names easings exactly as the enumerators are spelled ("Linear", "InSine", "OutQuad" ...).
std::optional<Ease> parseEase(std::string_view name);
std::string_view easeName(Ease ease);

}  // namespace rs
