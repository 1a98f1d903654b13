/*
 * Tests the arithmetic that turns anchors, pivots, offsets and scales into rectangles. A canvas
 * derives its scale factor from the device size, and each rect is placed within its parent's. The
 * result is read back in two spaces: canvas units with y going up from the bottom left, and device
 * pixels with y going down from the top. Several tests change a field after a first reading and
 * read again, so the rects have to follow the current values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/SafeArea.h"

namespace rs::test {
namespace {

void expectRect(Vec4 actual, Vec4 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

struct ScaleCase {
    int width, height;
    float match;
    float scale;
    Vec2 canvasSize;
};

class CanvasScaling : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaling, ReferenceResolutionFollowsTheDevice) {
    const ScaleCase& c = GetParam();
    screen().setSize(c.width, c.height);
    Canvas& canvas = makeCanvas("Canvas");
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4);
    const Vec4 rootRect = canvas.gameObject().getComponent<RectTransform>()->canvasRect();
    expectRect(rootRect, {0, 0, c.canvasSize.x, c.canvasSize.y}, 0.05f);

    // A centred 200 x 100 box, in device pixels.
    UiImage& image = box(canvas, "Box", {0, 0}, {200, 100});
    const Vec4 px = image.gameObject().getComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(px.x + px.z / 2, c.width / 2.0f, 0.05f);
    EXPECT_NEAR(px.y + px.w / 2, c.height / 2.0f, 0.05f);
    EXPECT_NEAR(px.z, 200 * c.scale, 0.05f);
    EXPECT_NEAR(px.w, 100 * c.scale, 0.05f);
}

// At match 0.5 the two ratios are blended as a geometric mean: 1 for the width and 2400 / 1920 =
// 1.25 for the height give sqrt(1.25) = 1.118034, and a canvas 1080 / 1.118034 = 965.98 wide. On
// 720 x 1280 both ratios are 2/3, so the match makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Devices, CanvasScaling,
    ::testing::Values(ScaleCase{1080, 1920, 0.5f, 1.0f, {1080, 1920}},
                      ScaleCase{1080, 2400, 0.0f, 1.0f, {1080, 2400}},     // width matched: a taller canvas
                      ScaleCase{1080, 2400, 1.0f, 1.25f, {864, 1920}},     // height matched: a narrower one
                      ScaleCase{1080, 2400, 0.5f, 1.118034f, {965.98f, 2146.63f}},
                      ScaleCase{720, 1280, 0.0f, 2.0f / 3.0f, {1080, 1920}},
                      ScaleCase{720, 1280, 1.0f, 2.0f / 3.0f, {1080, 1920}}));

// The size is the anchor span times the parent's size, plus sizeDelta. The pivot lies at position
// from the point at the same fraction of the anchor span. For stretchMargins the width is 1080 -
// 60 = 1020, the pivot x is 540 - 10 = 530 and the left edge is 530 - 510 = 20.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vec4 canvasRect;  // x, y (bottom-left), width, height
};

class RectLayoutTable : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTable, PlacesTheRectInItsParent) {
    const LayoutCase& c = GetParam();
    screen().setSize(720, 1280);  // canvas 1080 x 1920 at 2/3 pixel per unit
    Canvas& canvas = makeCanvas("Canvas");
    RectTransform& rt = createRect(engine, c.name, &canvas.transform());
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.sizeDelta;
    expectRect(rt.canvasRect(), c.canvasRect);
    const float s = 2.0f / 3.0f;
    const Vec4 r = c.canvasRect;
    // Screen y runs down, so it is measured to the rect's top edge. For topLeftCorner that edge is
    // at 1850 + 50 = 1900 units, giving 1280 - 1900 x 2/3 = 13.33 pixels, the 20 unit margin
    // scaled.
    expectRect(rt.screenRect(), {r.x * s, 1280 - (r.y + r.w) * s, r.z * s, r.w * s});
    EXPECT_NEAR(rt.size().x, r.z, 0.01f);
    EXPECT_NEAR(rt.size().y, r.w, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayoutTable,
    ::testing::Values(
        LayoutCase{"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        LayoutCase{"moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {-40, 60}, {200, 100}, {400, 970, 200, 100}},
        LayoutCase{"pivotLowerLeft", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 100}, {540, 960, 100, 100}},
        LayoutCase{"topLeftCorner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 1850, 100, 50}},
        LayoutCase{"bottomRightCorner", {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {60, 40}, {1015, 5, 60, 40}},
        LayoutCase{"stretchAll", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        LayoutCase{"stretchMargins", {0, 0}, {1, 1}, {.5f, .5f}, {-10, -10}, {-60, -80}, {20, 30, 1020, 1840}},
        LayoutCase{"topBar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 150}, {0, 1770, 1080, 150}},
        LayoutCase{"leftColumn", {0, 0}, {0.25f, 1}, {0, .5f}, {0, 0}, {0, -200}, {0, 100, 270, 1720}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, NestedRectsFollowTheirParents) {
    Canvas& canvas = makeCanvas("Canvas");
    RectTransform& panel = createRect(engine, "Panel", &canvas.transform());
    panel.anchoredPosition = {100, 0};
    panel.sizeDelta = {400, 400};
    // A plain object in between is transparent to layout.
    GameObject& group = engine.createGameObject("Group", &panel.transform());
    RectTransform& leftHalf = createRect(engine, "Left", &group.transform());
    leftHalf.anchorMin = {0, 0};
    leftHalf.anchorMax = {0.5f, 1};
    leftHalf.sizeDelta = {0, 0};
    RectTransform& corner = createRect(engine, "Corner", &leftHalf.transform());
    corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
    corner.sizeDelta = {50, 50};

    expectRect(panel.canvasRect(), {440, 760, 400, 400});
    expectRect(leftHalf.canvasRect(), {440, 760, 200, 400});
    // The panel's centre is at x 540 + 100 = 640. Left ends there, so Corner, hung on its top
    // right, starts at 640 - 50 = 590.
    expectRect(corner.canvasRect(), {590, 1110, 50, 50});

    // Resizing the parent moves the children with their anchors: the panel grows about its centre.
    panel.sizeDelta = {800, 500};
    expectRect(leftHalf.canvasRect(), {240, 710, 400, 500});
    // The panel's centre has not moved, so Corner keeps its x and rises by half the growth in
    // height, 50.
    expectRect(corner.canvasRect(), {590, 1160, 50, 50});
}

TEST_F(UiFixture, ScaleAndRotationTurnTheRectAboutItsPivot) {
    Canvas& canvas = makeCanvas("Canvas");
    RectTransform& rt = createRect(engine, "Box", &canvas.transform());
    rt.sizeDelta = {200, 100};
    rt.transform().setLocalScale({2, 2, 1});
    expectRect(rt.canvasRect(), {340, 860, 400, 200});

    RectTransform& child = createRect(engine, "Child", &rt.transform());
    child.anchoredPosition = {50, 0};
    child.sizeDelta = {10, 10};
    // The parent's scale doubles both the child's offset, 50 to 100, and its size, 10 to 20.
    expectRect(child.canvasRect(), {540 + 100 - 10, 960 - 10, 20, 20});

    rt.transform().setLocalScale({1, 1, 1});
    rt.transform().setLocalEulerAngles({0, 0, 90});
    expectRect(rt.canvasRect(), {490, 860, 100, 200});
    // Positive z turns anticlockwise on the screen: the child's right offset now points up.
    expectRect(child.canvasRect(), {535, 1005, 10, 10});
    // The corners are numbered as in the unturned rect: index 0 is (-100, 50) from the pivot,
    // which the quarter turn takes to (-50, -100), that is canvas (490, 860).
    const std::array<Vec2, 4> corners = rt.screenCorners();
    // The top-left corner of the turned rect sits at the bottom-left of its bounds on screen.
    EXPECT_NEAR(corners[0].x, 490, 0.01f);
    EXPECT_NEAR(corners[0].y, 1920 - 860, 0.01f);
}

TEST_F(UiFixture, ScreenPointsMapToLocalSpaceAndBack) {
    screen().setSize(720, 1280);
    Canvas& canvas = makeCanvas("Canvas");
    RectTransform& rt = createRect(engine, "Box", &canvas.transform());
    rt.sizeDelta = {300, 300};
    rt.transform().setLocalEulerAngles({0, 0, 30});
    const Vec2 local{40, -70};
    const Vec2 px = rt.localToScreen(local);
    const auto back = rt.screenToLocal(px);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x, local.x, 1e-3);
    EXPECT_NEAR(back->y, local.y, 1e-3);
    EXPECT_TRUE(rt.containsScreenPoint(px));
    // Local points count from the pivot, here the centre, so the box ends at x 150 and 160 lies
    // just outside, whatever the rotation.
    EXPECT_FALSE(rt.containsScreenPoint(rt.localToScreen({160, 0})));

    // A scale of zero cannot be inverted, so screenToLocal returns empty, and the point that was
    // inside before no longer counts as contained.
    rt.transform().setLocalScale({0, 0, 0});
    EXPECT_FALSE(rt.screenToLocal(px));
    EXPECT_FALSE(rt.containsScreenPoint(px));
}

TEST_F(UiFixture, OffsetsAndSizeEditKeepTheOppositeEdge) {
    Canvas& canvas = makeCanvas("Canvas");
    RectTransform& rt = createRect(engine, "Panel", &canvas.transform());
    rt.stretchToParent();
    rt.setOffsetMax({-20, -100});  // top offset, as when clearing a notch
    expectRect(rt.canvasRect(), {0, 0, 1060, 1820});
    // Only the left and bottom edges move: the right edge stays at 1060, so the width becomes 1060
    // - 30 = 1030.
    rt.setOffsetMin({30, 40});
    expectRect(rt.canvasRect(), {30, 40, 1030, 1780});

    RectTransform& bar = createRect(engine, "Bar", &canvas.transform());
    bar.anchorMin = {0, 1};
    bar.anchorMax = {1, 1};
    bar.pivot = {0.5f, 1};
    bar.sizeDelta = {-100, 80};
    // setSize takes the final size, not a difference to the anchors: the bar is 500 wide although
    // it stretches across 1080. The pivot at the top centre stays put, so the bar spans y 1800 to
    // 1920.
    bar.setSize({500, 120});
    expectRect(bar.canvasRect(), {290, 1800, 500, 120});
}

TEST_F(UiFixture, SafeAreaFitsTheRectAndGivesInsetsInCanvasUnits) {
    screen().setSize(1080, 2400);
    screen().setSafeArea({20, 100, 1040, 2250});  // notch on top, a bar at the bottom
    Canvas& canvas = makeCanvas("Canvas");
    canvas.matchWidthOrHeight = 1;  // 1.25 pixels per unit
    RectTransform& safe = createRect(engine, "Safe", &canvas.transform());
    fitToSafeArea(safe);
    expectRect(safe.screenRect(), {20, 100, 1040, 2250}, 0.05f);

    // The area ends at 100 + 2250 = 2350, which leaves 50 pixels below, or 50 / 1.25 = 40 units.
    // In the same way 20 pixels at the sides give 16, and 100 on top give 80.
    const Vec4 insets = safeAreaInsets(canvas);
    EXPECT_NEAR(insets.x, 16, 1e-3);   // left
    EXPECT_NEAR(insets.y, 40, 1e-3);   // bottom
    EXPECT_NEAR(insets.z, 16, 1e-3);   // right
    EXPECT_NEAR(insets.w, 80, 1e-3);   // top

    // Anchored in fractions, the fit survives a change of scale factor.
    canvas.matchWidthOrHeight = 0;
    // The scale factor is now 1. The insets read above were worked out for 1.25, so a caller has
    // to ask for them again after such a change.
    expectRect(safe.screenRect(), {20, 100, 1040, 2250}, 0.05f);
}

}  // namespace
}  // namespace rs::test
