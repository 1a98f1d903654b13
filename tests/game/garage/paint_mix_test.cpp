/*
 * Checks MixPaint with a table of colour pairs, each mixed in both orders, and with one pair of
 * softer colours held to looser bounds on brightness and hue.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/garage/PaintMix.h"

namespace {

struct Mix {
    const char* name;
    rs::Vec4 a, b;
    rs::Vec3 expected;  // within 0.1 on every channel
};

class PaintMixing : public ::testing::TestWithParam<Mix> {};

// Paints mix as a player expects from a paint box, each mix as bright as what went in.
TEST_P(PaintMixing, GivesThePaintersColour) {
    const Mix& m = GetParam();
    const rs::Vec4 mix = MixPaint(m.a, m.b);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(mix[c], m.expected[c], 0.1f) << m.name << ", channel " << c << " of (" << mix.r << ", " << mix.g
                                                 << ", " << mix.b << ")";
    // Compared exactly: the mix is opaque even in the black row, where one paint goes in with
    // alpha 0.5.
    EXPECT_EQ(mix.a, 1.0f) << m.name;
    EXPECT_EQ(MixPaint(m.b, m.a), mix) << m.name << ": the order does not matter";
}

// Tests are named by row index, because gtest allows no spaces in a test name and the rows' own
// names have them.
INSTANTIATE_TEST_SUITE_P(
    Wheel, PaintMixing,
    ::testing::Values(Mix{"blue and yellow make green", {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 0}},
                      Mix{"red and yellow make orange", {1, 0, 0, 1}, {1, 1, 0, 1}, {1, 0.5f, 0}},
                      Mix{"red and blue make purple", {1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1}},
                      Mix{"a colour with itself stays", {0.2f, 0.6f, 0.9f, 1}, {0.2f, 0.6f, 0.9f, 1}, {0.2f, 0.6f, 0.9f}},
                      Mix{"white lightens red", {1, 1, 1, 1}, {1, 0, 0, 1}, {1, 0.5f, 0.5f}},
                      Mix{"black stays dark with black", {0, 0, 0, 0.5f}, {0, 0, 0, 1}, {0, 0, 0}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(PaintMixing, BlueAndYellowAreNotAGreyGreen) {
    const rs::Vec4 mix = MixPaint({0.1f, 0.35f, 0.95f, 1}, {1.0f, 0.85f, 0.1f, 1});
    EXPECT_GT(mix.g, 0.6f) << "bright";
    EXPECT_GT(mix.g - std::max(mix.r, mix.b), 0.3f) << "clearly green, not grey";
}

}  // namespace
