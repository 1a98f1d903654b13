// Stamping a mask: the GL backend and the null device's copy in main memory give the same bytes.
#include <gtest/gtest.h>

#include <vector>

#include "GlTestSupport.h"
#include "engine/render/MaskStamp.h"

namespace rs {
namespace {

// Width and height differ, so mixing up the axes cannot pass unnoticed.
constexpr int kW = 96;
constexpr int kH = 64;

// The position is the centre of the stamp and the size its full width and height, both in pixels
// of the mask.
struct Stroke {
    Vec2 pos;
    Vec2 size;
};

// Positions off the pixel grid, a stamp hanging over each border, a thin one and a big one.
const std::vector<Stroke> kStamps = {
    {{20.3f, 17.7f}, {22.0f, 22.0f}}, {{47.9f, 31.2f}, {31.5f, 13.25f}}, {{2.1f, 60.4f}, {18.0f, 18.0f}},
    {{93.6f, 3.3f}, {27.0f, 40.0f}},  {{70.2f, 50.8f}, {5.5f, 4.5f}},    {{48.0f, 32.0f}, {110.08f, 110.08f * 0.4f}},
};

// Every channel stays within a byte: red reaches 190, green 189, and alpha runs from 150 to 255.
// Alpha is never 0 at the start, so a cleared pixel always differs from an untouched one.
Image startMask() {
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = static_cast<uint8_t>(x * 2);
            p[1] = static_cast<uint8_t>(y * 3);
            p[2] = 90;
            p[3] = static_cast<uint8_t>(150 + (x * 7 + y * 13) % 106);
        }
    return img;
}

// The reference result: the same start image stamped in main memory, in the same order as
// stampThrough draws.
Image expectedAfter(const std::vector<Stroke>& stamps) {
    Image img = startMask();
    for (const Stroke& s : stamps) MaskStamp::stamp(img, s.pos, s.size);
    return img;
}

// Draws the stamps the way a game does: one material, "_Pos" set before each draw.
std::shared_ptr<RenderTexture> stampThrough(Renderer& renderer, const std::vector<Stroke>& stamps) {
    auto rt = std::make_shared<RenderTexture>(kW, kH, false);
    rt->upload(startMask());
    for (const Stroke& s : stamps) {
        // The size goes in when the material is made, together with the mask's dimensions. The
        // position follows as a vector and must be set before the draw that uses it.
        auto m = MaskStamp::material(s.size, Vec2(kW, kH));
        m->setVector(MaskStamp::posId(), Vec4(s.pos, 0, 0));
        renderer.drawMeshNow(rt, *MaskStamp::quad(), *m);
    }
    return rt;
}

// Counts a pixel once however many of its four bytes differ. The loop runs over a, so b must be at
// least as large.
int differingPixels(const Image& a, const Image& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4)
        if (!std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i])) ++n;
    return n;
}

// A pixel is covered when (dx / half width)² + (dy / half height)² is at most 1, measured from its
// centre. For size 6 at 10.5, pixel 13 has its centre at 13.5, giving (3 / 3)² = 1, still covered.
// Pixel (12, 12) gives 4/9 + 4/9 = 0.89, inside, and (13, 13) gives 2, outside.
TEST(MaskStampRule, FootprintIsTheEllipseThroughPixelCentres) {
    struct Case {
        int x, y;
        Vec2 pos, size;
        bool covered;
        const char* what;
    } cases[] = {
        {10, 10, {10.5f, 10.5f}, {1.0f, 1.0f}, true, "the pixel under the centre"},
        {13, 10, {10.5f, 10.5f}, {6.0f, 6.0f}, true, "a centre exactly on the rim counts"},
        {14, 10, {10.5f, 10.5f}, {6.0f, 6.0f}, false, "one pixel beyond the rim"},
        {13, 13, {10.5f, 10.5f}, {6.0f, 6.0f}, false, "the corner of the bounding square"},
        {12, 12, {10.5f, 10.5f}, {6.0f, 6.0f}, true, "inside the rim on the diagonal"},
        {17, 10, {10.5f, 10.5f}, {14.0f, 2.0f}, true, "wide footprint along x"},
        {10, 12, {10.5f, 10.5f}, {14.0f, 2.0f}, false, "but thin along y"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskStamp::covers(c.x, c.y, c.pos, c.size), c.covered) << c.what;
}

TEST(MaskStampRule, StampClearsAlphaUnderTheFootprintAndKeepsColour) {
    Image img = startMask();
    const uint64_t before = MaskStamp::alphaSum(img);
    MaskStamp::stamp(img, {48.0f, 32.0f}, {16.0f, 16.0f});
    const Image untouched = startMask();
    int cleared = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool under = MaskStamp::covers(x, y, {48.0f, 32.0f}, {16.0f, 16.0f});
            const uint8_t* start = untouched.at(x, y);
            const uint8_t* p = img.at(x, y);
            ASSERT_EQ(p[3], under ? 0 : start[3]) << x << "," << y;
            ASSERT_TRUE(p[0] == start[0] && p[1] == start[1] && p[2] == start[2]) << "colour kept at " << x << "," << y;
            // The bool adds 1 for each covered pixel.
            cleared += under;
        }
    // The disc's area is about 201. The margin of 12 allows for whole pixels along the rim.
    EXPECT_NEAR(cleared, 3.14159 * 64, 12) << "about the area of a radius-8 disc";
    EXPECT_LT(MaskStamp::alphaSum(img), before);
}

TEST(MaskStampNull, HeadlessReadBackHoldsTheStampedMask) {
    Engine engine;  // no window: the null device
    Renderer& renderer = engine.system<Renderer>();
    ASSERT_FALSE(renderer.device().drawsPictures());
    auto rt = stampThrough(renderer, kStamps);
    auto request = renderer.requestReadback(*rt);
    // No tick comes before this check: the null device has to finish a read-back within the
    // request itself.
    ASSERT_TRUE(request->done());
    EXPECT_EQ(differingPixels(request->image(), expectedAfter(kStamps)), 0);
    EXPECT_EQ(MaskStamp::alphaSum(request->image()), MaskStamp::alphaSum(expectedAfter(kStamps)));
}

TEST(MaskStampNull, UntouchedTargetReadsBackAsUploaded) {
    Engine engine;
    auto rt = std::make_shared<RenderTexture>(kW, kH, false);
    rt->upload(startMask());
    // Nothing is drawn here, so the upload alone must be enough for a read to find the pixels.
    Image back;
    ASSERT_TRUE(engine.system<Renderer>().readPixels(*rt, back));
    EXPECT_EQ(back.pixels, startMask().pixels);
}

class MaskStampGl : public test::GlFixture {};

TEST_F(MaskStampGl, GraphicsCardAndMainMemoryAgreePixelForPixel) {
    // Without a device that really draws, the comparison below would set main memory against
    // itself and prove nothing.
    ASSERT_TRUE(renderer().device().drawsPictures());
    // Stamp by stamp, so a fault names the first stamp that differs.
    for (size_t n = 1; n <= kStamps.size(); ++n) {
        // The first n stamps, drawn into a fresh target each round, so an earlier round leaves
        // nothing behind.
        const std::vector<Stroke> first(kStamps.begin(), kStamps.begin() + static_cast<long>(n));
        auto rt = stampThrough(renderer(), first);
        Image gpu;
        ASSERT_TRUE(renderer().readPixels(*rt, gpu));
        EXPECT_EQ(differingPixels(gpu, expectedAfter(first)), 0) << "after stamp " << n;
    }
    // And the asynchronous read-back the game polls.
    auto rt = stampThrough(renderer(), kStamps);
    auto request = renderer().requestReadback(*rt);
    // At most ten rounds, so a read-back that never finishes fails the check below instead of
    // hanging the test.
    for (int i = 0; i < 10 && request->state() == ReadbackRequest::State::Pending; ++i) {
        renderer().device().pollReadbacks();
        engine.tick(1.0 / 60.0);
    }
    ASSERT_TRUE(request->done());
    EXPECT_EQ(MaskStamp::alphaSum(request->image()), MaskStamp::alphaSum(expectedAfter(kStamps)));
}

}  // namespace
}  // namespace rs
