/*
 * Checks the quads that canvases and images turn into: corners, texture coordinates, colour,
 * clipping and order. Tests change a UiImage or the tree around it, call frame() for a new draw
 * list, and compare its quads with pixel positions worked out by hand. area(), totalArea() and
 * bounds() reduce a list to numbers where the way a shape is split into quads does not matter. The
 * last tests check generated shape images pixel by pixel and then use one as a sliced sprite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"

namespace rs::test {
namespace {

// Sums the cross products of neighbouring corners, which gives twice the signed area; abs() makes
// the winding direction irrelevant. For the 400 x 200 image the sum is 160000, so the area is
// 80000. Quads with two equal corners, which are really triangles, work as well.
float area(const Quad2D& q) {
    float twice = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = q.corners[i], b = q.corners[(i + 1) % 4];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

float totalArea(const DrawList2D& list) {
    float sum = 0;
    for (const Quad2D& q : list.quads) sum += area(q);
    return sum;
}

// Returns x, y, width and height of the box around all corners. An empty list gives a negative
// size, because lo and hi keep their starting values.
Vec4 bounds(const DrawList2D& list) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Quad2D& q : list.quads)
        for (const Vec2& c : q.corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// A 400 x 200 image centred on a 1080 x 1920 device: pixels x 340..740, y 860..1060.
class Drawing : public UiFixture {
protected:
    void SetUp() override {
        // Sets the screen size that the pixel positions of these tests depend on, so it comes
        // before any canvas is made.
        UiFixture::SetUp();
        canvas = &makeCanvas("Canvas");
        image = &box(*canvas, "Image", {0, 0}, {400, 200}, {1, 0, 0, 1});
        // Twice as wide as high, like the image's rect, so preserving the aspect changes nothing
        // until a test picks another sprite.
        sprite = Image(64, 32);
    }
    Canvas* canvas = nullptr;
    UiImage* image = nullptr;
    Image sprite;
};

TEST_F(Drawing, ASimpleImageIsOneQuadOverItsRect) {
    image->setSprite(&sprite);
    const DrawList2D& list = frame();
    ASSERT_EQ(list.quads.size(), 1u);
    const Quad2D& q = list.quads[0];
    EXPECT_EQ(q.corners[0], Vec2(340, 860));   // top-left
    EXPECT_EQ(q.corners[1], Vec2(740, 860));   // top-right
    EXPECT_EQ(q.corners[2], Vec2(740, 1060));  // bottom-right
    EXPECT_EQ(q.corners[3], Vec2(340, 1060));  // bottom-left
    EXPECT_EQ(q.uv[0], Vec2(0, 0));
    EXPECT_EQ(q.uv[2], Vec2(1, 1));
    EXPECT_EQ(q.color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(q.image, &sprite);
    EXPECT_FALSE(q.clip);

    // A sprite cut from part of the image maps to that part.
    image->sprite.rect = {16, 8, 32, 16};
    const Quad2D& part = frame().quads[0];
    EXPECT_EQ(part.uv[0], Vec2(0.25f, 0.25f));
    EXPECT_EQ(part.uv[2], Vec2(0.75f, 0.75f));
}

TEST_F(Drawing, PreserveAspectFitsTheSpriteInsideTheRect) {
    image->setSprite(&sprite);  // 2:1 in a 2:1 rect: unchanged
    image->preserveAspect = true;
    EXPECT_EQ(bounds(frame()), Vec4(340, 860, 400, 200));
    Image tall(10, 20);
    // Limited by the height of 200, the width becomes 100, and the 300 left over are split evenly:
    // x = 340 + 150 = 490.
    image->setSprite(&tall);  // 1:2: 100 wide, centred
    EXPECT_EQ(bounds(frame()), Vec4(490, 860, 100, 200));
}

// One fill setting with the box and texture range it must show. `name` becomes part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    Vec4 bounds;  // pixels
    Vec4 uv;      // u0, v0, u1, v1 of the quad (top-left and bottom-right corners)
};

class LinearFill : public Drawing, public ::testing::WithParamInterface<FillCase> {};

TEST_P(LinearFill, ShowsTheFilledPartWithMatchingTexture) {
    const FillCase& c = GetParam();
    image->setSprite(&sprite);
    image->type = ImageType::Filled;
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    // Geometry and texture must be cut alike. A quarter from the right keeps x from 640 to 740 and
    // u from 0.75 to 1; squeezing the whole picture into the smaller quad would fail.
    const DrawList2D& list = frame();
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(bounds(list), c.bounds);
    EXPECT_NEAR(list.quads[0].uv[0].x, c.uv.x, 1e-6);
    EXPECT_NEAR(list.quads[0].uv[0].y, c.uv.y, 1e-6);
    EXPECT_NEAR(list.quads[0].uv[2].x, c.uv.z, 1e-6);
    EXPECT_NEAR(list.quads[0].uv[2].y, c.uv.w, 1e-6);
}

// Origin 0 means left or bottom, and 1 means right or top. Pixel y and v both grow downwards, so
// the bottom half starts at y = 960 and v = 0.5. An amount of 1.5 counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Methods, LinearFill,
    ::testing::Values(FillCase{"halfFromLeft", FillMethod::Horizontal, 0, 0.5f, {340, 860, 200, 200}, {0, 0, 0.5f, 1}},
                      FillCase{"quarterFromRight", FillMethod::Horizontal, 1, 0.25f, {640, 860, 100, 200}, {0.75f, 0, 1, 1}},
                      FillCase{"overfull", FillMethod::Horizontal, 0, 1.5f, {340, 860, 400, 200}, {0, 0, 1, 1}},
                      FillCase{"halfFromBottom", FillMethod::Vertical, 0, 0.5f, {340, 960, 400, 100}, {0, 0.5f, 1, 1}},
                      FillCase{"quarterFromTop", FillMethod::Vertical, 1, 0.25f, {340, 860, 400, 50}, {0, 0, 1, 0.25f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Drawing, AnEmptyFillDrawsNothing) {
    image->type = ImageType::Filled;
    image->fillAmount = 0;
    EXPECT_TRUE(frame().quads.empty());
}

// A box alone can't tell how far a sweep went: 0.125 and 0.25 cover the same one. So the share of
// the full area is given too.
struct RadialCase {
    float amount;
    bool clockwise;
    Vec4 bounds;  // pixels covered
    float areaFraction;
};

class RadialFill : public Drawing, public ::testing::WithParamInterface<RadialCase> {};

TEST_P(RadialFill, SweepsFromTheTopAroundTheCentre) {
    const RadialCase& c = GetParam();
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillAmount = c.amount;
    image->fillClockwise = c.clockwise;
    const DrawList2D& list = frame();
    ASSERT_FALSE(list.quads.empty());
    const Vec4 b = bounds(list);
    EXPECT_NEAR(b.x, c.bounds.x, 1e-3);
    EXPECT_NEAR(b.y, c.bounds.y, 1e-3);
    EXPECT_NEAR(b.z, c.bounds.z, 1e-3);
    EXPECT_NEAR(b.w, c.bounds.w, 1e-3);
    // The number of quads is left open, and their summed area is compared instead. Overlaps would
    // make it too large and gaps too small.
    EXPECT_NEAR(totalArea(list), c.areaFraction * 400 * 200, 0.5f);
    // The texture follows the geometry: u runs with x across the rect.
    for (const Quad2D& q : list.quads)
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(q.uv[i].x, (q.corners[i].x - 340) / 400, 1e-5);
}

// The sweep is measured in proportion to the rect, not in true degrees. An eighth ends at the
// corner (740, 860), and the triangle from the centre has 200 * 100 / 2 = 10000 pixels, exactly
// 0.125 of 80000. A true 45 degrees would stop at x = 640.
INSTANTIATE_TEST_SUITE_P(
    Amounts, RadialFill,
    ::testing::Values(RadialCase{1.0f, true, {340, 860, 400, 200}, 1.0f},
                      RadialCase{0.5f, true, {540, 860, 200, 200}, 0.5f},      // the right half
                      RadialCase{0.25f, true, {540, 860, 200, 100}, 0.25f},    // the top-right quarter
                      RadialCase{0.125f, true, {540, 860, 200, 100}, 0.125f},  // half of that quarter
                      RadialCase{0.75f, true, {340, 860, 400, 200}, 0.75f},
                      RadialCase{0.25f, false, {340, 860, 200, 100}, 0.25f}));  // anticlockwise: top-left

TEST_F(Drawing, ASlicedImageKeepsItsCornersAtSpriteSize) {
    image->setSprite(&sprite);
    image->sprite.border = {8, 8, 8, 8};
    image->type = ImageType::Sliced;
    const DrawList2D& list = frame();
    ASSERT_EQ(list.quads.size(), 9u);
    // Bottom-left corner piece first: 8 x 8 pixels showing the sprite's bottom-left 8 x 8.
    const Quad2D& corner = list.quads[0];
    EXPECT_EQ(corner.corners[3], Vec2(340, 1060));
    EXPECT_EQ(corner.corners[1], Vec2(348, 1052));
    EXPECT_NEAR(corner.uv[3].y, 1.0f, 1e-6);
    EXPECT_NEAR(corner.uv[1].x, 8.0f / 64, 1e-6);
    EXPECT_NEAR(corner.uv[1].y, 1.0f - 8.0f / 32, 1e-6);
    EXPECT_EQ(bounds(list), Vec4(340, 860, 400, 200));
    // Together with the bounds, the full area shows that the nine pieces fill the rect without
    // gaps or overlaps.
    EXPECT_NEAR(totalArea(list), 400 * 200, 0.01f);
}

TEST_F(Drawing, CanvasGroupAlphaMultipliesIntoEveryQuadBelow) {
    image->color.a = 0.8f;
    canvas->gameObject().addComponent<CanvasGroup>().alpha = 0.5f;
    image->gameObject().addComponent<CanvasGroup>().alpha = 0.5f;
    UiImage& child = box(*image, "Child", {0, 0}, {10, 10});
    const DrawList2D& list = frame();
    ASSERT_EQ(list.quads.size(), 2u);
    // The image's own 0.8 times both groups is 0.8 * 0.5 * 0.5 = 0.2. The child is opaque itself
    // and gets 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(list.quads[0].color.a, 0.2f, 1e-6);
    EXPECT_NEAR(list.quads[1].color.a, 0.25f, 1e-6);
    EXPECT_EQ(Vec3(list.quads[0].color), Vec3(1, 0, 0));

    // A fully faded group draws nothing, yet still catches the pointer.
    canvas->gameObject().getComponent<CanvasGroup>()->alpha = 0;
    EXPECT_TRUE(frame().quads.empty());
    EXPECT_EQ(ui().raycast({540, 960}), &child.gameObject());
}

TEST_F(Drawing, MasksClipTheirDescendantsAndNest) {
    image->gameObject().addComponent<Mask>();
    // Centred at x = 640, it covers x 590..690 and y 760..1160. The overlap with the outer mask's
    // y 860..1060 is the clip rect expected for Deep.
    UiImage& inner = box(*image, "Inner", {100, 0}, {100, 400});
    inner.gameObject().addComponent<Mask>();
    box(inner, "Deep", {0, 0}, {50, 50});
    const DrawList2D& list = frame();
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_FALSE(list.quads[0].clip);  // the mask's own picture
    EXPECT_TRUE(list.quads[1].clip);
    // A mask clips what is below it and not itself, so Inner gets only the outer mask's rect.
    EXPECT_EQ(list.quads[1].clipRect, Vec4(340, 860, 400, 200));
    // Inner sticks out above and below: Deep is clipped to where both masks overlap.
    EXPECT_EQ(list.quads[2].clipRect, Vec4(590, 860, 100, 200));

    // Hides the mask's own quad, so the two below it are what is left to draw.
    image->gameObject().getComponent<Mask>()->showMaskGraphic = false;
    EXPECT_EQ(frame().quads.size(), 2u);
}

TEST_F(Drawing, OrderFollowsSortingOrderThenHierarchy) {
    // Tag each graphic by its red channel.
    image->color = {0.1f, 0, 0, 1};
    UiImage& second = box(*canvas, "Second", {0, 0}, {10, 10}, {0.3f, 0, 0, 1});
    box(*image, "ChildOfFirst", {0, 0}, {10, 10}, {0.2f, 0, 0, 1});
    Canvas& below = makeCanvas("Below", -1);  // made later, drawn first
    box(below, "Bottom", {0, 0}, {10, 10}, {0.0f, 0, 0, 1});
    Canvas& top = makeCanvas("Top", 3);
    box(top, "TopMost", {0, 0}, {10, 10}, {0.5f, 0, 0, 1});
    // A nested canvas is drawn in its own place in the sorting, with its parent's layout.
    Canvas& nested = makeCanvas("Nested", 2, &second.transform());
    nested.gameObject().getComponent<RectTransform>()->sizeDelta = {10, 10};
    box(nested, "InNested", {0, 0}, {10, 10}, {0.4f, 0, 0, 1});

    auto order = [&] {
        std::vector<float> reds;
        // Rounding to tenths removes small float errors in the colours, so the lists can be
        // compared exactly.
        for (const Quad2D& q : frame().quads) reds.push_back(std::round(q.color.r * 10) / 10);
        return reds;
    };
    EXPECT_EQ(order(), (std::vector<float>{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));

    // Moving Second to the front of its siblings draws it before the first image and that image's
    // child. InNested stays where it was, because its canvas sorts by its own order of 2.
    second.transform().setSiblingIndex(0);
    EXPECT_EQ(order(), (std::vector<float>{0.0f, 0.3f, 0.1f, 0.2f, 0.4f, 0.5f}));

    // With order 10 this canvas now comes after Top, which has 3, so its quad moves from first to
    // last.
    below.sortingOrder = 10;
    nested.setEnabled(false);  // hides what it holds
    EXPECT_EQ(order(), (std::vector<float>{0.3f, 0.1f, 0.2f, 0.5f, 0.0f}));
}

TEST_F(Drawing, WithDrawingOffNoListIsBuiltAndEventsStillWork) {
    ui().setDrawing(false);
    EXPECT_TRUE(frame().quads.empty());
    EXPECT_EQ(ui().raycast({540, 960}), &image->gameObject());
}

}  // namespace
}  // namespace rs::test

#include "engine/ui/Shapes.h"

namespace rs::test {
namespace {

// Index 3 of a pixel is its alpha. Along the diagonal the arc of radius 12 crosses at 12 - 12 /
// sqrt(2), about 3.5, so the partly covered pixel is looked for among the first 12.
TEST(Shapes, RoundedRectsAreOpaqueInsideClearOutsideTheCornersAndSmoothAtTheEdge) {
    const Image r = makeRoundedRect(64, 40, 12);
    ASSERT_EQ(r.width, 64);
    ASSERT_EQ(r.height, 40);
    EXPECT_EQ(r.at(32, 20)[3], 255);  // middle
    EXPECT_EQ(r.at(32, 0)[3], 255);   // straight edge, away from the corners
    EXPECT_EQ(r.at(0, 0)[3], 0);      // cut corner
    EXPECT_EQ(r.at(63, 39)[3], 0);
    // Somewhere along the corner's arc the coverage is partial.
    bool partial = false;
    for (int i = 0; i < 12; ++i) {
        const uint8_t a = r.at(i, i)[3];
        partial = partial || (a > 0 && a < 255);
    }
    EXPECT_TRUE(partial);

    // The odd size gives the circle a middle row and column at index 16, so the centre and the
    // topmost point can be checked on single pixels.
    const Image c = makeCircle(33);
    EXPECT_EQ(c.at(16, 16)[3], 255);
    EXPECT_EQ(c.at(2, 2)[3], 0);
    EXPECT_EQ(c.at(16, 0)[3], 255);  // the top of the circle reaches the edge row
}

TEST_F(Drawing, ARoundedSpriteSlicesAtItsRadius) {
    const Image panel = makeRoundedRect(40, 40, 16);
    image->sprite = roundedSprite(panel, 16);
    image->type = ImageType::Sliced;
    const DrawList2D& list = frame();
    ASSERT_EQ(list.quads.size(), 9u);
    // Top right minus bottom left of the corner piece. Pixel y grows downwards, so a piece of 16 x
    // 16 gives (16, -16).
    EXPECT_EQ(list.quads[0].corners[1] - list.quads[0].corners[3], Vec2(16, -16));
}

}  // namespace
}  // namespace rs::test
