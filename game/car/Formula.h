#pragma once
#include <array>
#include <cstdint>

#include "engine/content/Fields.h"

// How a formula gate changes a value.
enum class Formula : int32_t { Addictive = 0, Subtract = 1, Multiple = 2, Divide = 3 };

constexpr auto enumNames(Formula) {
    using F = Formula;
    return std::array{rs::EnumName<F>{F::Addictive, "Addictive"}, rs::EnumName<F>{F::Subtract, "Subtract"},
                      rs::EnumName<F>{F::Multiple, "Multiple"}, rs::EnumName<F>{F::Divide, "Divide"}};
}

// root changed by value through the formula; an unknown formula leaves root.
constexpr float ApplyFormula(float root, float value, Formula formula) {
    switch (formula) {
        case Formula::Addictive: return root + value;
        case Formula::Subtract: return root - value;
        case Formula::Multiple: return root * value;
        case Formula::Divide: return root / value;
    }
    return root;
}
