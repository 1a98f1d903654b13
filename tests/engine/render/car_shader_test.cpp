// The Car shader's paint values, drawn offscreen: colour cross-fade, global dirt, emission.
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace rs {
namespace {

using test::pixel;

class CarShaderTest : public test::GlFixture {
protected:
    // Built with the fixture, before SetUp opens the window, so the material exists before this
    // test's GL context does.
    std::shared_ptr<Material> paint = Material::create("Car");

    // The base set-up comes first because it makes the window and context that drawing needs.
    // Shader globals are shared by the whole process, so they are cleared here and again in
    // TearDown to keep one test's dirt out of the next.
    void SetUp() override {
        GlFixture::SetUp();
        Shader::clearGlobals();
        GameObject& cam = engine.createGameObject("Camera");
        cam.transform().setPosition({0, 0, -3});
        Camera& c = cam.addComponent<Camera>();
        c.clearFlags = Camera::Clear::Color;
        c.backgroundColor = {0, 0, 0, 1};
        GameObject& sun = engine.createGameObject("Sun");
        sun.transform().setEulerAngles({0, 0, 0});  // shining along +z, onto the face we see
        sun.addComponent<Light>();
        // The box's near face is at z = -1.5, half way between its centre and the camera, so the
        // middle of the image shows nothing but paint.
        engine.createGameObject("Box").addComponent<MeshRenderer>(primitives::box(Vec3(3)), paint);
        paint->setColor("GLB_COLOR", {0.35f, 0, 0, 1});  // dim enough to stay clear of white
        paint->setColor("GLB_COLOR_2", {0, 0, 0.35f, 1});
    }
    void TearDown() override { Shader::clearGlobals(); }

    // Mean colour of a patch in the middle of the box's face.
    Vec4 face() {
        // The tick draws a frame with the current material and globals; reading back without it
        // would give the picture from before the last change.
        engine.tick(1.0 / 60.0);
        const Image img = frame();
        Vec4 sum(0.0f);
        int n = 0;
        // The patch covers 20 x 20 pixels, x from 50 to 69 and y from 90 to 109, so the sum is
        // divided by 400.
        for (int y = kHeight / 2 - 10; y < kHeight / 2 + 10; ++y)
            for (int x = kWidth / 2 - 10; x < kWidth / 2 + 10; ++x, ++n) sum += pixel(img, x, y);
        return sum / float(n);
    }
    // How many pixels of that patch are near white.
    int sparkles() {
        engine.tick(1.0 / 60.0);
        const Image img = frame();
        int n = 0;
        for (int y = kHeight / 2 - 10; y < kHeight / 2 + 10; ++y)
            for (int x = kWidth / 2 - 10; x < kWidth / 2 + 10; ++x) n += pixel(img, x, y).g > 0.6f;
        return n;
    }
};

TEST_F(CarShaderTest, TheBlendFadesBetweenTheTwoColourSlots) {
    ASSERT_TRUE(Shader::find("Car"));
    const Vec4 first = face();
    EXPECT_GT(first.r, first.b + 0.2f);
    paint->setFloat("GLB_FLOAT", 1.0f);
    const Vec4 second = face();
    EXPECT_GT(second.b, second.r + 0.2f);
    paint->setFloat("GLB_FLOAT", 0.5f);
    // The half blend must lie at least 0.05 inside both ends, on red and on blue, which a hard
    // switch between the slots could not satisfy.
    const Vec4 half = face();
    EXPECT_GT(half.r, second.r + 0.05f);
    EXPECT_LT(half.r, first.r - 0.05f);
    EXPECT_GT(half.b, first.b + 0.05f);
    EXPECT_LT(half.b, second.b - 0.05f);
}

TEST_F(CarShaderTest, GlobalDirtSpecklesThePaintBrownAndEmissionLights) {
    paint->setFloat("GLB_FLOAT", 1.0f);  // blue paint
    const Vec4 clean = face();
    Shader::setGlobalFloat(Shader::propertyToId("_GlobalCarDirt"), -0.024f);
    // A level slightly below zero must look the same as no dirt at all.
    EXPECT_NEAR(face().b, clean.b, 1e-3f);
    Shader::setGlobalFloat(Shader::propertyToId("_GlobalCarDirt"), 0.482f);
    const Vec4 dirty = face();
    EXPECT_LT(dirty.b, clean.b - 0.1f);  // brown where it was blue
    EXPECT_GT(dirty.r, clean.r);
    EXPECT_GT(dirty.r, dirty.g);

    Shader::setGlobalFloat(Shader::propertyToId("_GlobalCarDirt"), -0.024f);
    // The blend still selects the second slot, so making it black removes the paint's own colour.
    // With the dirt turned off as well, the green that remains comes from the emission.
    paint->setColor("GLB_COLOR_2", {0, 0, 0, 1});
    paint->setColor("_Emit_color", {0, 1, 0, 1});
    const Vec4 lit = face();
    EXPECT_GT(lit.g, lit.r + 0.2f);
    EXPECT_GT(lit.g, lit.b + 0.2f);
}

TEST_F(CarShaderTest, GlitterTwinklesInSomeCellsOnlyAndNoneWithoutIt) {
    // Measured before glitter is switched on, this shows that the light alone does not push any
    // pixel over the threshold.
    EXPECT_EQ(sparkles(), 0) << "dark red paint without glitter has no bright pixels";
    paint->setFloat("_glitter_strength", 1.0f);
    const int lit = sparkles();
    EXPECT_GT(lit, 0) << "glitter lights some cells";
    // Fewer than half the patch may light up, so a shader that brightened the whole face would
    // fail.
    EXPECT_LT(lit, 200) << "but only a few of the patch's 400 pixels";
}

TEST_F(CarShaderTest, DirtGrowsWithTheDirtLevel) {
    paint->setFloat("GLB_FLOAT", 1.0f);  // blue paint
    // Starts from clean paint, as SetUp cleared the global dirt level.
    float last = face().b;
    for (float level : {0.25f, 0.35f, 0.482f}) {
        Shader::setGlobalFloat(Shader::propertyToId("_GlobalCarDirt"), level);
        const float blue = face().b;
        EXPECT_LT(blue, last) << "more dirt covers more of the blue paint at level " << level;
        // Each level is compared with the one before it and not with the clean paint, so the cover
        // must grow at each step.
        last = blue;
    }
}

}  // namespace
}  // namespace rs
