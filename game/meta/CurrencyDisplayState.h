/*
 * Numbered states for the top bar, plus a table pairing each with its text name.
 */
#pragma once
#include <array>
#include <cstdint>

#include "engine/content/Fields.h"

// What the top bar shows.
enum class CurrencyDisplayState : int32_t {
    OnlyMoney = 0,
    MoneyKey = 1,
    MoneyAdsMainMenu = 2,
    MoneyAdsInShop = 3,
    NoneAbove = 4,
};

// The table is written by hand, so a new state needs its own entry here.
constexpr auto enumNames(CurrencyDisplayState) {
    using S = CurrencyDisplayState;
    return std::array{rs::EnumName<S>{S::OnlyMoney, "OnlyMoney"}, rs::EnumName<S>{S::MoneyKey, "MoneyKey"},
                      rs::EnumName<S>{S::MoneyAdsMainMenu, "MoneyAdsMainMenu"},
                      rs::EnumName<S>{S::MoneyAdsInShop, "MoneyAdsInShop"}, rs::EnumName<S>{S::NoneAbove, "NoneAbove"}};
}
