#include <gtest/gtest.h>

#include "game/track/BlockText.h"
#include "game/track/GateRules.h"

namespace {

struct MoneyCase {
    int value;
    float gateValue;
    Formula formula;
    int expected;
};

// Added and subtracted values count whole units; products and quotients round halves to even;
// nothing goes below 0.
TEST(GateRules, MoneyFormulas) {
    const MoneyCase cases[] = {
        {5, 1.5f, Formula::Multiple, 8},     // 7.5 rounds to the even 8
        {7, 1.5f, Formula::Multiple, 10},    // 10.5 rounds to the even 10
        {5, 1.7f, Formula::Multiple, 8},     // 8.5, as the gate reads, to 8
        {9, 2.0f, Formula::Divide, 4},       // 4.5 to 4
        {11, 2.0f, Formula::Divide, 6},      // 5.5 to 6
        {10, 3.0f, Formula::Divide, 3},
        {100, 1.3f, Formula::Multiple, 130},
        {10, 2.9f, Formula::Addictive, 12},  // 2.9 adds 2
        {10, 2.9f, Formula::Subtract, 8},    // and takes 2
        {10, 45.5f, Formula::Addictive, 55},
        {30, 50.0f, Formula::Subtract, 0},   // the floor
        {30, 30.0f, Formula::Subtract, 0},
        {0, 3.0f, Formula::Multiple, 0},
        {10, 0.0f, Formula::Divide, 10},     // no division by zero
        {10, 0.5f, Formula::Divide, 20},
    };
    for (const MoneyCase& c : cases)
        EXPECT_EQ(GateRules::CarValueAfter(c.value, c.gateValue, c.formula), c.expected)
            << c.value << " " << GateRules::FormulaText(c.formula, c.gateValue);
}

TEST(GateRules, TextsShowThePrefixAndTheShortestDecimal) {
    const struct {
        Formula formula;
        float value;
        const char* text;
    } cases[] = {
        {Formula::Multiple, 2.0f, "x2"},      {Formula::Multiple, 1.5f, "x1.5"},
        {Formula::Divide, 2.0f, "\u00F72"},   {Formula::Addictive, 40.0f, "+40"},
        {Formula::Subtract, 0.25f, "-0.25"},  {Formula::Addictive, 45.5f, "+45.5"},
        {Formula::Multiple, 1.3f, "x1.3"},    {Formula::Divide, 1.25f, "\u00F71.25"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GateRules::FormulaText(c.formula, c.value), c.text);
        EXPECT_TRUE(BlockText::CanShow(c.text)) << c.text;
    }
    EXPECT_EQ(GateRules::CarValueText(120), "120$");
    EXPECT_EQ(GateRules::CarValueText(-40), "-40$");
    EXPECT_EQ(GateRules::CarValueText(0), "0$");
    EXPECT_TRUE(BlockText::CanShow("-40$"));
    EXPECT_FALSE(BlockText::CanShow("abc"));
}

}  // namespace
