/*
 * Tests how a label becomes pixels. Drawing a frame lays the string out, renders it into an image
 * that the label owns, and adds a quad that shows this image on the device. A test therefore
 * changes the settings first, calls frame(), directly or through onlyQuad(), and only then reads
 * the raster, the font size used or the quad. The checks look at sizes, positions and pixel
 * colours rather than at exact glyph shapes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Text.h"

namespace rs::test {
namespace {

// Bounds of the pixels with any coverage, in image pixels: x, y, width, height (zero when none).
Vec4 inkBounds(const Image& image) {
    // The minimum starts past the image and the maximum at -1, so a blank image leaves x1
    // negative. Both ends are inclusive, hence the + 1 below: ink in column 5 alone gives width 1.
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y)[3] > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
}

// A 600 x 200 text rect centred on a 1080 x 1920 device: pixels x 240..840, y 860..1060.
class Texts : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &makeCanvas("Canvas");
        RectTransform& rt = createRect(engine, "Label", &canvas->transform());
        rt.sizeDelta = {600, 200};
        text = &rt.gameObject().addComponent<Text>();
        text->text = "123$";
        text->fontSize = 60;
        text->color = {1, 1, 1, 1};
    }
    // ASSERT needs a void function, so this one uses EXPECT and carries on; the static empty quad
    // keeps the returned reference valid when nothing was drawn. Otherwise the result points into
    // the drawn list, so read it before drawing another frame.
    const Quad2D& onlyQuad() {
        const DrawList2D& list = frame();
        EXPECT_EQ(list.quads.size(), 1u);
        static const Quad2D none{};
        return list.quads.empty() ? none : list.quads[0];
    }
    Canvas* canvas = nullptr;
    Text* text = nullptr;
};

TEST_F(Texts, RasterisesVisiblePixelsInsideItsRect) {
    const Quad2D& q = onlyQuad();
    ASSERT_EQ(q.image, &text->raster());
    const Image& r = text->raster();
    ASSERT_GT(r.width, 0);
    const Vec4 ink = inkBounds(r);
    EXPECT_GT(ink.z, 40);  // four glyphs at 60 pixels
    EXPECT_GT(ink.w, 30);
    // The ink is the text's colour.
    bool sawSolid = false;
    // Only fully covered pixels are compared, and sawSolid keeps the test from passing when there
    // are none.
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (r.at(x, y)[3] == 255) {
                sawSolid = true;
                EXPECT_EQ(r.at(x, y)[0], 255);
            }
    EXPECT_TRUE(sawSolid);
    // One image pixel per device pixel, all inside the rect.
    EXPECT_NEAR(q.corners[1].x - q.corners[0].x, r.width, 0.01f);
    EXPECT_NEAR(q.corners[3].y - q.corners[0].y, r.height, 0.01f);
    EXPECT_GE(q.corners[0].x, 240);
    EXPECT_LE(q.corners[1].x, 840);
    EXPECT_GE(q.corners[0].y, 860);
    EXPECT_LE(q.corners[3].y, 1060);
}

struct AlignCase {
    TextAlignment alignment;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
};

class TextAlign : public Texts, public ::testing::WithParamInterface<AlignCase> {};

// The targets are the rect's edges, x 240 and 840, y 860 and 1060, and its midpoints 540 and 960.
// One pixel of tolerance leaves room for rounding.
TEST_P(TextAlign, PlacesTheTextInItsRect) {
    text->alignment = GetParam().alignment;
    const Quad2D& q = onlyQuad();
    const float left = q.corners[0].x, right = q.corners[1].x, top = q.corners[0].y, bottom = q.corners[3].y;
    switch (GetParam().column) {
        case 0: EXPECT_NEAR(left, 240, 1.0f); break;
        case 1: EXPECT_NEAR((left + right) / 2, 540, 1.0f); break;
        default: EXPECT_NEAR(right, 840, 1.0f); break;
    }
    switch (GetParam().row) {
        case 0: EXPECT_NEAR(top, 860, 1.0f); break;
        case 1: EXPECT_NEAR((top + bottom) / 2, 960, 1.0f); break;
        default: EXPECT_NEAR(bottom, 1060, 1.0f); break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllNine, TextAlign,
    ::testing::Values(AlignCase{TextAlignment::UpperLeft, 0, 0}, AlignCase{TextAlignment::UpperCenter, 1, 0},
                      AlignCase{TextAlignment::UpperRight, 2, 0}, AlignCase{TextAlignment::MiddleLeft, 0, 1},
                      AlignCase{TextAlignment::MiddleCenter, 1, 1}, AlignCase{TextAlignment::MiddleRight, 2, 1},
                      AlignCase{TextAlignment::LowerLeft, 0, 2}, AlignCase{TextAlignment::LowerCenter, 1, 2},
                      AlignCase{TextAlignment::LowerRight, 2, 2}));

TEST_F(Texts, LinesOfAMultiLineTextFollowTheAlignment) {
    text->text = "W\nWWWW";
    text->alignment = TextAlignment::UpperRight;
    frame();
    const Image& r = text->raster();
    // The short first line hugs the right edge: no ink in the left half of its row.
    const Vec4 firstLine = inkBounds([&] {
        // Copies the upper half of the raster, which holds the first of the two lines. Were it
        // blank, inkBounds would give x 0 and the check below would fail.
        Image top(r.width, r.height / 2);
        for (int y = 0; y < top.height; ++y)
            for (int x = 0; x < r.width; ++x) std::copy_n(r.at(x, y), 4, top.at(x, y));
        return top;
    }());
    EXPECT_GT(firstLine.x, r.width / 2.0f);
}

TEST_F(Texts, BestFitShrinksLongTextToItsRect) {
    text->bestFit = true;
    frame();
    EXPECT_EQ(text->usedFontSize(), 60);  // short text fits as it is

    text->text = "A much longer label that cannot fit";
    const Quad2D& q = onlyQuad();
    EXPECT_LT(text->usedFontSize(), 60);
    EXPECT_GE(text->usedFontSize(), text->minFontSize);
    EXPECT_LE(text->raster().width, 600);
    EXPECT_GE(q.corners[0].x, 240 - 0.5f);
    EXPECT_LE(q.corners[1].x, 840 + 0.5f);
    // The largest size that fits: one size up would not.
    const float fitted = text->usedFontSize();
    text->bestFit = false;
    // With bestFit off the size is taken as given, so one step above the fitted size has to break
    // the 600 pixel limit.
    text->fontSize = fitted + 1;
    frame();
    EXPECT_GT(text->raster().width, 600);
}

TEST_F(Texts, WordWrapBreaksLinesAtTheRectWidth) {
    text->fontSize = 40;
    text->text = "one two three four five six seven eight";
    frame();
    const int singleLineHeight = text->raster().height;
    EXPECT_GT(text->raster().width, 600);

    text->wordWrap = true;
    frame();
    EXPECT_LE(text->raster().width, 600);
    // Wrapping must give at least two lines; the 10 pixels allow for a raster not quite twice as
    // high. A single line of 50 would call for 90.
    EXPECT_GE(text->raster().height, 2 * singleLineHeight - 10);

    // Wrapping and best fit together: shrinks until the wrapped block fits the height too.
    text->fontSize = 120;
    // With bestFit on, fontSize is only the upper limit of the size used.
    text->bestFit = true;
    frame();
    EXPECT_LE(text->raster().width, 600);
    EXPECT_LE(text->raster().height, 200);
}

TEST_F(Texts, TheRasterIsKeptUntilSomethingVisibleChanges) {
    frame();
    // The version stays the same while the image is reused and changes when the text is rendered
    // anew. Read it after frame(), which brings the image up to date.
    const uint64_t first = text->raster().version;
    frame();
    RectTransform& rt = *text->gameObject().getComponent<RectTransform>();
    rt.anchoredPosition = {100, 0};  // moving does not change the pixels
    frame();
    EXPECT_EQ(text->raster().version, first);

    text->color = {1, 1, 0, 1};
    frame();
    const uint64_t recoloured = text->raster().version;
    EXPECT_NE(recoloured, first);
    text->text = "124$";
    frame();
    EXPECT_NE(text->raster().version, recoloured);
}

TEST_F(Texts, OutlineSurroundsTheGlyphsInItsColour) {
    // Measured before the outline is set. An outline of 4 adds 4 pixels on the left and on the
    // right, so the width grows by 8.
    const int plainWidth = [&] {
        frame();
        return text->raster().width;
    }();
    text->outlineWidth = 4;
    text->outlineColor = {0, 0, 0, 1};
    frame();
    const Image& r = text->raster();
    EXPECT_EQ(r.width, plainWidth + 8);
    int dark = 0, light = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const uint8_t* p = r.at(x, y);
            // Partly covered edge pixels are skipped, and blends from 10 to 245 count as neither.
            // Red alone tells the colours apart, since they are black and white.
            if (p[3] < 255) continue;
            if (p[0] < 10) ++dark;
            if (p[0] > 245) ++light;
        }
    EXPECT_GT(dark, 100);
    EXPECT_GT(light, 100);
}

TEST_F(Texts, BoldTextIsWider) {
    frame();
    const int regular = text->raster().width;
    text->bold = true;
    frame();
    EXPECT_GT(text->raster().width, regular);
}

TEST_F(Texts, EmptyTextDrawsNothing) {
    text->text = "";
    // An empty string gives no quad at all, not one with an empty image.
    EXPECT_TRUE(frame().quads.empty());
}

TEST_F(Texts, AMissingFontIsReportedOnceAndDrawsNothing) {
    std::vector<std::string> errors;
    // The sink holds errors by reference, so the previous sink has to be put back before errors
    // goes out of scope.
    log::Sink previous = log::setSink([&](log::Level level, std::string_view m) {
        if (level == log::Level::Error) errors.emplace_back(m);
    });
    ui().fonts().setDirectory("/nonexistent/fonts");
    EXPECT_TRUE(frame().quads.empty());
    // A changed string makes the label need the font again, which must not add a second report.
    text->text = "other";
    EXPECT_TRUE(frame().quads.empty());
    log::setSink(previous);
    // A failing ASSERT leaves the test at once, so it comes after the sink is restored.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/nonexistent/fonts/DejaVuSans.ttf"), std::string::npos);
    EXPECT_NE(errors[0].find("fonts-dejavu-core"), std::string::npos);
}

}  // namespace
}  // namespace rs::test
