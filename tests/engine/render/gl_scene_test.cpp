// Draws small scenes with the GL ES backend offscreen and checks the pixels.
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/gl/GlCall.h"

namespace rs {
namespace {

using test::near;
using test::pixel;

// Each test builds a scene through these helpers, runs engine.tick to draw it and then reads the
// result with frame(). Cameras keep their default rotation and look along +z, so a camera at z =
// -8 faces the origin and the front face of an unturned box lies at z = -0.5 from its centre.
class SceneTest : public test::GlFixture {
protected:
    Camera& addCamera(const Vec3& position) {
        GameObject& o = engine.createGameObject("Camera");
        o.transform().setPosition(position);
        Camera& c = o.addComponent<Camera>();
        // Clearing to a plain colour makes every uncovered pixel equal to background, which the
        // tests compare against. The sky tests override this afterwards.
        c.clearFlags = Camera::Clear::Color;
        c.backgroundColor = background;
        return c;
    }
    MeshRenderer& addBox(const Vec3& position, const Vec3& euler, std::shared_ptr<Material> material) {
        // The name matters: tests look boxes up again with engine.find("Box") to destroy them.
        GameObject& o = engine.createGameObject("Box");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        return o.addComponent<MeshRenderer>(primitives::box(), std::move(material));
    }
    // Drops the depth and keeps x and y, which callers truncate to int and use as a pixel position
    // in the frame read back. The point must therefore lie in the camera's view.
    Vec2 screen(const Camera& c, const Vec3& world) {
        const Vec3 p = c.worldToScreenPoint(world);
        return {p.x, p.y};
    }

    // Mid grey keeps blending visible: half blue over it gives (0.25, 0.25, 0.75), which is
    // neither the glass colour nor the background.
    const Vec4 background{0.5f, 0.5f, 0.5f, 1.0f};
};

TEST_F(SceneTest, LitBoxesTransparentQuadAndOverlay) {
    Camera& cam = addCamera({0, 0, -8});
    GameObject& sunObject = engine.createGameObject("Sun");
    sunObject.transform().setEulerAngles({0, 45, 0});  // travels along (1, 0, 1)/sqrt 2
    Light& sun = sunObject.addComponent<Light>();
    sun.color = Vec4(1.0f);
    // Ambient 0.2 plus full sun 0.7 makes 0.9 at most, so no lit colour reaches 1 and clamping
    // cannot hide a wrong sum.
    sun.intensity = 0.7f;
    renderer().ambientColor = Vec4(0.2f, 0.2f, 0.2f, 1.0f);

    // Three different colour channels, so a swapped channel would show as well as wrong
    // brightness.
    const Vec4 albedo(0.8f, 0.4f, 0.2f, 1.0f);
    // Facing the camera: the front face gets diffuse cos 45°.
    addBox({-1.2f, 1.0f, 0}, {0, 0, 0}, Material::create("Lit", albedo));
    // Turned 45°: its left face looks straight into the light, its right face away from it.
    addBox({1.2f, 1.0f, 0}, {0, 45, 0}, Material::create("Lit", albedo));

    GameObject& glass = engine.createGameObject("Glass");
    glass.transform().setPosition({0, -1.5f, 0});
    // The quad is 2 by 1 around (0, -1.5), so it covers x from -1 to 1. The later sample at x =
    // 1.5 is clear of it.
    glass.addComponent<MeshRenderer>(primitives::quad(2.0f, 1.0f), Material::create("Transparent", {0, 0, 1, 0.5f}));

    auto glyph = std::make_shared<Image>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) {
            // Only columns 0 and 1 are filled. Columns 2 and 3 keep what the Image constructor
            // left, which the test expects to draw as transparent.
            uint8_t* p = glyph->at(x, y);
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    glyph->touch();
    // Corners run from the top left to the top right, bottom right and bottom left, with y growing
    // downwards. Texture coordinates are left at their defaults, which have to spread the whole
    // image over the quad.
    auto quadAt = [](float x0, float y0, float x1, float y1) {
        Quad2D q;
        q.corners[0] = {x0, y0};
        q.corners[1] = {x1, y0};
        q.corners[2] = {x1, y1};
        q.corners[3] = {x0, y1};
        return q;
    };
    Quad2D plain = quadAt(4, 4, 24, 24);
    plain.color = {1, 1, 0, 1};
    Quad2D text = quadAt(30, 4, 50, 24);
    text.color = {0, 1, 0, 1};
    // A plain pointer that owns nothing: the glyph image has to stay alive until the tick has
    // drawn the overlay.
    text.image = glyph.get();
    Quad2D clipped = quadAt(60, 4, 100, 24);
    clipped.color = {1, 0, 1, 1};
    clipped.clip = true;
    // The rectangle is x, y, width, height, so it spans x 60 to 80 while the quad runs to 100.
    // Hence x = 70 is sampled as magenta and x = 90 as background.
    clipped.clipRect = {60, 4, 20, 20};  // only the left half shows
    // The quads must be in place before the tick, since drawing the frame also empties the list.
    renderer().overlay().quads = {plain, text, clipped};

    engine.tick(1.0 / 60.0);
    const Image img = frame();
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);

    const float cos45 = 0.70710678f;
    // The factor is 0.2 + 0.7 * 0.7071 = 0.695, so the face should read about (0.56, 0.28, 0.14).
    const Vec4 frontLit = albedo * (0.2f + 0.7f * cos45);
    const Vec2 a = screen(cam, {-1.2f, 1.0f, -0.5f});
    EXPECT_TRUE(near(pixel(img, int(a.x), int(a.y)), frontLit, 4 / 255.0f)) << "front face of the straight box";

    // These are the middles of the two visible side faces. A face centre is 0.5 from the box
    // centre, and after the 45° turn that is 0.5 * 0.7071 = 0.35 along both x and z.
    const Vec2 litSide = screen(cam, {1.2f - 0.35f, 1.0f, -0.35f});
    const Vec2 darkSide = screen(cam, {1.2f + 0.35f, 1.0f, -0.35f});
    const Vec4 lit = pixel(img, int(litSide.x), int(litSide.y));
    const Vec4 dark = pixel(img, int(darkSide.x), int(darkSide.y));
    EXPECT_TRUE(near(lit, albedo * (0.2f + 0.7f), 4 / 255.0f)) << "side facing the sun";
    // The normal of this face is at right angles to the light's direction, so the diffuse term is
    // zero and the ambient 0.2 remains.
    EXPECT_TRUE(near(dark, albedo * 0.2f, 4 / 255.0f)) << "side in shade: ambient only";
    // Red should be 0.8 * 0.9 = 0.72 on the lit side and 0.16 on the dark one, so a gap of 0.3
    // leaves ample room.
    EXPECT_GT(lit.r, dark.r + 0.3f);

    const Vec2 g = screen(cam, {0, -1.5f, 0});
    EXPECT_TRUE(near(pixel(img, int(g.x), int(g.y)), 0.5f * Vec4(0, 0, 1, 1) + 0.5f * background, 3 / 255.0f))
        << "half-transparent blue over grey";
    const Vec2 beside = screen(cam, {1.5f, -1.5f, 0});
    EXPECT_TRUE(near(pixel(img, int(beside.x), int(beside.y)), background, 1 / 255.0f));

    EXPECT_TRUE(near(pixel(img, 14, 14), {1, 1, 0, 1}, 1 / 255.0f)) << "plain overlay quad";
    EXPECT_TRUE(near(pixel(img, 35, 14), {0, 1, 0, 1}, 1 / 255.0f)) << "opaque half of the glyph image";
    EXPECT_TRUE(near(pixel(img, 45, 14), background, 1 / 255.0f)) << "transparent half of the glyph image";
    EXPECT_TRUE(near(pixel(img, 70, 14), {1, 0, 1, 1}, 1 / 255.0f)) << "inside the clip rectangle";
    EXPECT_TRUE(near(pixel(img, 90, 14), background, 1 / 255.0f)) << "outside the clip rectangle";
    EXPECT_TRUE(renderer().overlay().quads.empty()) << "the overlay is cleared after drawing";
    EXPECT_EQ(renderer().device().stats().draws, 3);
}

// Materials without a "_MainTex" take the shader's untextured form: a frame mixing both forms of
// one shader must still give each material its own texture, or none, whichever is drawn first.
TEST_F(SceneTest, TexturedAndPlainMaterialsOfOneShaderDrawSideBySide) {
    auto cyan = std::make_shared<Image>(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = cyan->at(x, y);
            // Both materials are white, so red alone tells them apart: 0 where the cyan texture is
            // applied, 1 where it is not.
            p[0] = 0, p[1] = p[2] = p[3] = 255;
        }
    cyan->touch();
    renderer().ambientColor = Vec4(1.0f);  // the car shader lights its paint; full ambient leaves it white
    struct Case {
        const char* shader;
        bool texturedFirst;
    };
    // Both orders are needed because state left over from the first draw can only spoil the
    // second: a texture still bound would tint the plain box, and an untextured shader form would
    // leave the other one white.
    for (const Case c : {Case{"Unlit", false}, Case{"Unlit", true}, Case{"Car", false}, Case{"Car", true}}) {
        SCOPED_TRACE(std::string(c.shader) + (c.texturedFirst ? ", textured drawn first" : ", plain drawn first"));
        Camera& cam = addCamera({0, 0, -6});
        auto plain = Material::create(c.shader, {1, 1, 1, 1});
        auto textured = Material::create(c.shader, {1, 1, 1, 1});
        textured->setMainTexture(Texture::of(cyan));
        // The position on screen stays the same in both orders, textured on the right and plain on
        // the left. Only the order of creation changes.
        if (c.texturedFirst) addBox({1.2f, 0, 0}, {0, 0, 0}, textured);
        addBox({-1.2f, 0, 0}, {0, 0, 0}, plain);
        if (!c.texturedFirst) addBox({1.2f, 0, 0}, {0, 0, 0}, textured);
        engine.tick(1.0 / 60.0);
        const Image img = frame();
        const Vec2 l = screen(cam, {-1.2f, 0, -0.5f}), r = screen(cam, {1.2f, 0, -0.5f});
        const Vec4 left = pixel(img, int(l.x), int(l.y)), right = pixel(img, int(r.x), int(r.y));
        EXPECT_GT(left.r, 0.9f) << "the plain material stays white";
        EXPECT_LT(right.r, 0.1f) << "the textured one shows its cyan texture";
        EXPECT_GT(right.g, 0.9f);
        // The next case needs an empty scene, or the old boxes would stand in the same places as
        // the new ones. Immediate destruction also lets the loop below end, since find must stop
        // returning a box that is already gone.
        engine.destroyImmediate(cam.gameObject());
        while (GameObject* box = engine.find("Box")) engine.destroyImmediate(*box);
    }
}

TEST_F(SceneTest, BackFacesAreCulledAndDepthHidesFartherBoxes) {
    Camera& cam = addCamera({0, 0, -5});
    // All three boxes sit on the camera's axis and cover the same centre pixel, so depth alone has
    // to pick the green one at z = 0. Unlit materials let the pixel equal the material's colour.
    addBox({0, 0, 2}, {0, 0, 0}, Material::create("Unlit", {1, 0, 0, 1}));
    addBox({0, 0, 0}, {0, 0, 0}, Material::create("Unlit", {0, 1, 0, 1}));
    // Drawn last but farther: must stay hidden behind the green box.
    addBox({0, 0, 4}, {0, 0, 0}, Material::create("Unlit", {0, 0, 1, 1}));
    engine.tick(1.0 / 60.0);
    const Image img = frame();
    const Vec2 c = screen(cam, {0, 0, 0});
    EXPECT_TRUE(near(pixel(img, int(c.x), int(c.y)), {0, 1, 0, 1}, 1 / 255.0f));

    // Seen from inside, a box's faces all point away: nothing is drawn.
    cam.transform().setPosition({0, 0, 0});
    // With the red box at z = 2 gone, the camera stands inside the green box and the next thing
    // ahead is the blue one, whose front is at z = 3.5.
    engine.destroyImmediate(*engine.find("Box"));  // the red one, first created
    engine.tick(1.0 / 60.0);
    const Image inside = frame();
    EXPECT_TRUE(near(pixel(inside, kWidth / 2, kHeight / 2), {0, 0, 1, 1}, 1 / 255.0f))
        << "the far blue box shows through the culled faces around the camera";
}

TEST_F(SceneTest, SkyGradientRunsFromTopToBottomColour) {
    Camera& cam = addCamera({0, 0, -5});
    cam.clearFlags = Camera::Clear::Sky;
    cam.skyTop = {0, 0, 1, 1};
    cam.skyBottom = {1, 0, 0, 1};
    engine.tick(1.0 / 60.0);
    const Image img = frame();
    // Row 0 is the top of the picture.
    const Vec4 top = pixel(img, kWidth / 2, 0), bottom = pixel(img, kWidth / 2, kHeight - 1);
    // Even the outermost row may lie slightly inside the gradient, so the ends are checked against
    // 0.95 and 0.05 instead of exact colours.
    EXPECT_GT(top.b, 0.95f);
    EXPECT_LT(top.r, 0.05f);
    EXPECT_GT(bottom.r, 0.95f);
    EXPECT_LT(bottom.b, 0.05f);
    // Half way down, equal parts of blue and red give (0.5, 0, 0.5).
    EXPECT_TRUE(near(pixel(img, kWidth / 2, kHeight / 2), {0.5f, 0, 0.5f, 1}, 0.02f));
}

TEST_F(SceneTest, SkyFillsOnlyWhatOpaqueThingsLeaveAndLiesUnderTransparentOnes) {
    Camera& cam = addCamera({0, 0, -5});
    cam.clearFlags = Camera::Clear::Sky;
    cam.skyTop = {0, 0, 1, 1};
    cam.skyBottom = {1, 0, 0, 1};
    // The box and the glass both sit at y = 0, level with the camera, so the sky behind them is
    // the half-way colour.
    addBox({-1, 0, 0}, {0, 0, 0}, Material::create("Unlit", {0, 1, 0, 1}));
    GameObject& glass = engine.createGameObject("Glass");
    glass.transform().setPosition({1, 0, 0});
    glass.addComponent<MeshRenderer>(primitives::quad(1.0f, 1.0f), Material::create("Transparent", {0, 0, 1, 0.5f}));
    engine.tick(1.0 / 60.0);
    const Image img = frame();
    const Vec2 box = screen(cam, {-1, 0, -0.5f}), overGlass = screen(cam, {1, 0, 0});
    EXPECT_TRUE(near(pixel(img, int(box.x), int(box.y)), {0, 1, 0, 1}, 1 / 255.0f)) << "the box hides the sky";
    const Vec4 glassPixel = pixel(img, int(overGlass.x), int(overGlass.y));
    const Vec4 skyThere = 0.5f * Vec4(0, 0, 1, 1) + 0.5f * Vec4(1, 0, 0, 1);  // half way down
    // The sky is (0.5, 0, 0.5) here, so blue glass at half strength gives (0.25, 0, 0.75). A sky
    // painted over the glass would leave (0.5, 0, 0.5), well outside the tolerance.
    EXPECT_TRUE(near(glassPixel, 0.5f * Vec4(0, 0, 1, 1) + 0.5f * skyThere, 0.02f))
        << "the glass blends over the sky, which is not drawn over it";
    EXPECT_TRUE(near(pixel(img, kWidth / 2, 0), {0, 0, 1, 1}, 0.02f)) << "the sky fills the rest, top colour at the top";
}

TEST_F(SceneTest, SkyIntoATargetWithoutDepthStaysBehindWhatIsDrawn) {
    Camera& cam = addCamera({0, 0, -5});
    cam.clearFlags = Camera::Clear::Sky;
    // One colour at both ends, so the expected sky does not depend on the height of the sample.
    cam.skyTop = cam.skyBottom = {1, 0, 0, 1};
    // The last argument leaves out the depth buffer. No depth test can then keep the sky off the
    // box, so the result depends on the sky being drawn first.
    cam.targetTexture = std::make_shared<RenderTexture>(40, 40, false);
    addBox({0, 0, 0}, {0, 0, 0}, Material::create("Unlit", {0, 1, 0, 1}));
    engine.tick(1.0 / 60.0);
    Image img;
    // The camera draws into its target and not the window, so the pixels are read from the texture
    // instead of through frame().
    ASSERT_TRUE(renderer().readPixels(*cam.targetTexture, img));
    EXPECT_TRUE(near(pixel(img, 20, 20), {0, 1, 0, 1}, 1 / 255.0f)) << "the box, not the sky over it";
    EXPECT_TRUE(near(pixel(img, 0, 0), {1, 0, 0, 1}, 1 / 255.0f)) << "the sky around it";
}

TEST_F(SceneTest, RenderScaleDrawsSmallerFrameWithOverlayInDevicePixels) {
    addCamera({0, 0, -5});
    renderer().setRenderScale(0.5f);
    Quad2D q;
    // Corners are given in device pixels. At scale 0.5 the quad should land on x 30 to 60 and y 50
    // to 100 of the smaller frame, with (45, 75) in its middle. Unscaled, it would start at x = 60
    // and miss that sample.
    q.corners[0] = {60, 100};
    q.corners[1] = {120, 100};
    q.corners[2] = {120, 200};
    q.corners[3] = {60, 200};
    q.color = {1, 1, 1, 1};
    renderer().overlay().quads.push_back(q);
    engine.tick(1.0 / 60.0);
    const Image img = frame();
    ASSERT_EQ(img.width, kWidth / 2);
    ASSERT_EQ(img.height, kHeight / 2);
    EXPECT_TRUE(near(pixel(img, 45, 75), {1, 1, 1, 1}, 1 / 255.0f)) << "bottom-right quarter of the device screen";
    EXPECT_TRUE(near(pixel(img, 15, 25), background, 1 / 255.0f));
}

TEST_F(SceneTest, BrokenShaderIsReportedAndSkipped) {
    addCamera({0, 0, -5});
    // The vertex stage is valid GLSL and the fragment stage is not, so the failure comes from the
    // fragment source.
    auto bad = std::make_shared<Shader>("Broken", "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n",
                                        "#version 300 es\nthis is not glsl\n");
    std::vector<std::string> errors;
    // setSink hands back the sink it replaces. The new one refers to the local errors list, so it
    // must not outlive this test. The message is a view, hence the copy into a string.
    auto previous = log::setSink([&](log::Level level, std::string_view m) {
        if (level == log::Level::Error) errors.emplace_back(m);
    });
    addBox({0, 0, 0}, {0, 0, 0}, std::make_shared<Material>(bad));
    engine.tick(1.0 / 60.0);
    // The second frame meets the same broken shader again, and would add a second message if the
    // failure were not remembered.
    engine.tick(1.0 / 60.0);
    // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and the
    // sink would then refer to a destroyed list.
    log::setSink(previous);
    ASSERT_EQ(errors.size(), 1u) << "one message, not one a frame";
    EXPECT_NE(errors[0].find("Broken"), std::string::npos);
    // The box stands at the centre of the view, so background here means that it was not drawn.
    EXPECT_TRUE(near(pixel(frame(), kWidth / 2, kHeight / 2), background, 1 / 255.0f));
}

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// A call the context refuses is named in the log with the error it raised, in debug builds.
TEST_F(SceneTest, AGlErrorNamesTheCallThatRaisedIt) {
    std::vector<std::string> errors;
    log::Sink previous = log::setSink([&](log::Level level, std::string_view text) {
        if (level == log::Level::Error) errors.emplace_back(text);
    });
    RS_GL(glEnable(0x7fff));  // no such capability: GL_INVALID_ENUM
    log::setSink(previous);
#ifdef NDEBUG
    EXPECT_TRUE(errors.empty()) << "release builds do not look";
    // Takes the pending error off the context, so that it does not turn up at a later check.
    glGetError();
#else
    ASSERT_EQ(errors.size(), 1u);
    // The message holds the error code in hex, 0x0500 for GL_INVALID_ENUM, and the call as written
    // in the source, arguments included.
    EXPECT_NE(errors[0].find("GL error 0x0500 after glEnable(0x7fff)"), std::string::npos) << errors[0];
#endif
}

}  // namespace
}  // namespace rs
