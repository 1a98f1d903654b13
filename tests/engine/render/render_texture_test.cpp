// Render textures: drawing into them, reading them back, using them as textures.
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace rs {
namespace {

using test::near;
using test::pixel;

class RenderTextureTest : public test::GlFixture {};

TEST_F(RenderTextureTest, DirectDrawReadsBackTopRowFirst) {
    auto rt = std::make_shared<RenderTexture>(32, 32);
    // Red everywhere first, so any pixel the quad does not reach can be recognised.
    renderer().clear(rt, {1, 0, 0, 1});
    // Identity matrices: the quad spans x -0.5..0.5 and, moved up, y 0..1 of clip space, the top half.
    const Mat4 up = glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0));
    // In the 32-pixel target the quad covers columns 8 to 23 and the first 16 rows. Column 2 is
    // therefore left of it, and row 24 below it.
    renderer().drawMeshNow(rt, *primitives::quad(1.0f, 1.0f), *Material::create("Unlit", {0, 1, 0, 1}), up);

    Image img;
    ASSERT_TRUE(renderer().readPixels(*rt, img));
    ASSERT_EQ(img.width, 32);
    ASSERT_EQ(img.height, 32);
    EXPECT_TRUE(near(pixel(img, 16, 8), {0, 1, 0, 1}, 1 / 255.0f)) << "upper half, first rows";
    EXPECT_TRUE(near(pixel(img, 16, 24), {1, 0, 0, 1}, 1 / 255.0f)) << "lower half untouched";
    EXPECT_TRUE(near(pixel(img, 2, 8), {1, 0, 0, 1}, 1 / 255.0f)) << "left of the quad";

    auto request = renderer().requestReadback(*rt);
    // The ticks let the pending read-back finish, ten at most, so a stuck request fails instead of
    // looping for ever.
    for (int i = 0; i < 10 && request->state() == ReadbackRequest::State::Pending; ++i) engine.tick(1.0 / 60.0);
    ASSERT_TRUE(request->done());
    // Both ways of reading must agree byte for byte, row order included.
    EXPECT_EQ(request->image().pixels, img.pixels);
}

TEST_F(RenderTextureTest, UploadedPixelsReadBackUnchanged) {
    auto rt = std::make_shared<RenderTexture>(8, 4, false);
    Image src(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // Each pixel's bytes depend on its column and row without leaving the byte range, so a
            // flip or swapped axes would show. Varying alpha also reveals colours multiplied by it
            // on the way.
            uint8_t* p = src.at(x, y);
            p[0] = static_cast<uint8_t>(x * 30);
            p[1] = static_cast<uint8_t>(y * 60);
            p[2] = 7;
            p[3] = static_cast<uint8_t>(255 - x * y);
        }
    rt->upload(src);
    Image back;
    ASSERT_TRUE(renderer().readPixels(*rt, back));
    EXPECT_EQ(back.pixels, src.pixels);
}

TEST_F(RenderTextureTest, CameraTargetKeepsCopyAndFeedsAMaterial) {
    // A camera paints a green box into a texture kept in main memory...
    auto rt = std::make_shared<RenderTexture>(16, 16);
    // Must be set before the tick, as the copy checked below is the one made when that frame is
    // drawn.
    rt->keepCopy = true;
    GameObject& eye = engine.createGameObject("Eye");
    eye.transform().setPosition({0, 0, -3});
    Camera& offCam = eye.addComponent<Camera>();
    offCam.targetTexture = rt;
    offCam.clearFlags = Camera::Clear::Color;
    offCam.backgroundColor = {0, 0, 0, 1};
    // This camera sees layer 5 only, and the screen camera layer 0 only. The box thus reaches the
    // screen through the texture alone, and the quad showing the texture is never drawn into it.
    offCam.cullingMask = 1u << 5;
    GameObject& box = engine.createGameObject("Box");
    box.setLayer(5);
    box.transform().setPosition({0, 0.5f, 0});  // above the centre, so a flipped picture shows
    box.addComponent<MeshRenderer>(primitives::box(), Material::create("Unlit", {0, 1, 0, 1}));

    // ...and the screen camera shows that texture on a quad filling its view.
    GameObject& main = engine.createGameObject("Main");
    main.transform().setPosition({0, 0, -1});
    Camera& cam = main.addComponent<Camera>();
    cam.cullingMask = 1u << 0;
    cam.projection = Camera::Projection::Orthographic;
    // This is half the view's height, so the view is 1 unit high and the unit quad fills it once
    // its width is scaled by the aspect ratio.
    cam.orthographicSize = 0.5f;
    GameObject& screenQuad = engine.createGameObject("Screen");
    auto shown = Material::create("Unlit");
    shown->setMainTexture(rt);
    screenQuad.transform().setLocalScale({1.0f * cam.aspect(), 1.0f, 1.0f});
    screenQuad.addComponent<MeshRenderer>(primitives::quad(), shown);
    cam.depth = 1;  // after the texture is drawn

    engine.tick(1.0 / 60.0);
    const Image& copy = rt->copy();
    ASSERT_EQ(copy.width, 16);
    EXPECT_TRUE(near(pixel(copy, 8, 5), {0, 1, 0, 1}, 1 / 255.0f)) << "box in the upper half";
    EXPECT_TRUE(near(pixel(copy, 8, 12), {0, 0, 0, 1}, 1 / 255.0f));
    const Image img = frame();
    // Row 5 of the 16 in the texture corresponds to 5/16 of the screen height, so the same spot is
    // checked in both pictures.
    EXPECT_TRUE(near(pixel(img, kWidth / 2, kHeight * 5 / 16), {0, 1, 0, 1}, 2 / 255.0f)) << "shown upright";
    EXPECT_TRUE(near(pixel(img, kWidth / 2, kHeight * 12 / 16), {0, 0, 0, 1}, 2 / 255.0f));
    EXPECT_TRUE(near(pixel(img, 1, 1), {0, 0, 0, 1}, 2 / 255.0f)) << "the texture's black border";
}

}  // namespace
}  // namespace rs
