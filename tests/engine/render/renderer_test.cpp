// The renderer's choices, seen through the null device: what is drawn and in which order.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

namespace rs {
namespace {

// A renderer on the null device, with a 100 by 200 screen and a camera at z -10 looking along +z.
// An object's depth is therefore its z plus 10.
class RendererTest : public ::testing::Test {
protected:
    RendererTest() {
        engine.system<Screen>().setSize(100, 200);
        GameObject& o = engine.createGameObject("Camera");
        o.transform().setPosition({0, 0, -10});
        camera = &o.addComponent<Camera>();
    }
    // Each object gets a material of its own carrying the object's name, which is how drawn() can
    // tell the draws apart.
    MeshRenderer& add(const std::string& name, const Vec3& at, const char* shader) {
        GameObject& o = engine.createGameObject(name);
        o.transform().setPosition(at);
        auto m = Material::create(shader);
        m->name = name;
        return o.addComponent<MeshRenderer>(primitives::box(), m);
    }
    // Reads names from the materials, in draw order. A test that builds its objects without add()
    // has to name the materials itself.
    std::vector<std::string> drawn() {
        std::vector<std::string> names;
        for (const auto& d : device().frameDraws()) names.push_back(d.material->name);
        return names;
    }
    // The cast is unchecked and relies on this engine's renderer using the null device.
    NullDevice& device() { return static_cast<NullDevice&>(engine.system<Renderer>().device()); }

    Engine engine;
    Camera* camera;
};

TEST_F(RendererTest, OpaqueFrontToBackThenTransparentBackToFront) {
    add("glassNear", {0, 0, 1}, "Transparent");
    add("solidFar", {0, 0, 8}, "Lit");
    add("glassFar", {0, 0, 9}, "Transparent");
    add("solidNear", {0.5f, 0, 2}, "Unlit");
    add("glassMid", {-1, 0, 4}, "Sprite");
    engine.tick(1.0 / 60.0);
    // Depths are 12 and 18 for the solids, then 19, 14 and 11 for the others. The objects were
    // added in mixed order, so creation order cannot give this result.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"solidNear", "solidFar", "glassFar", "glassMid", "glassNear"}));
    EXPECT_EQ(device().stats().passes, 1);
}

TEST_F(RendererTest, AWideOpaqueThingGoesAfterTheSmallOnesOverIt) {
    // A ground plane reaching from behind the camera far ahead: its middle is nearer than the
    // boxes standing on it, yet they hide most of it and must be drawn first.
    MeshRenderer& ground = add("ground", {0, -1, 2}, "Lit");
    ground.transform().setLocalScale({200, 0.1f, 200});
    add("boxAhead", {0, 0, 6}, "Lit");
    add("boxFar", {0, 0, 40}, "Lit");
    add("glass", {0, 0, 3}, "Transparent");
    engine.tick(1.0 / 60.0);
    // By middle depth alone the ground (12) would come before boxAhead (16) and boxFar (50). The
    // glass stays last whatever its depth, as it blends over what is already there.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"boxAhead", "boxFar", "ground", "glass"}));
}

TEST_F(RendererTest, QueueOverridesDepth) {
    MeshRenderer& late = add("lateOpaque", {0, 0, 1}, "Lit");
    // At depth 11 against 15 this one would be drawn first, so only the queue can move it behind.
    late.sharedMaterial()->renderQueueOverride = kOpaqueQueue + 100;
    add("early", {0, 0, 5}, "Lit");
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"early", "lateOpaque"}));
}

TEST_F(RendererTest, SkipsWhatTheCameraCannotOrShouldNotSee) {
    add("visible", {0, 0, 0}, "Lit");
    add("behind", {0, 0, -20}, "Lit");
    add("farOff", {0, 0, 5000}, "Lit");
    add("aside", {200, 0, 0}, "Lit");
    add("inactive", {0, 0, 0}, "Lit").gameObject().setActive(false);
    add("disabled", {0, 0, 0}, "Lit").setEnabled(false);
    add("otherLayer", {0, 0, 0}, "Lit").gameObject().setLayer(3);
    add("noMesh", {0, 0, 0}, "Lit").mesh = nullptr;
    // Clears bit 3 and leaves the other layers visible, so the mask removes otherLayer and nothing
    // else.
    camera->cullingMask = ~(1u << 3);
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"visible"}));

    engine.destroy(*engine.find("visible"));
    // Removal need not have happened when the first of these ticks draws, so the check waits for
    // the second.
    engine.tick(1.0 / 60.0);
    engine.tick(1.0 / 60.0);
    EXPECT_TRUE(drawn().empty()) << "a destroyed renderer is gone from the next frame";
}

TEST_F(RendererTest, CamerasDrawInDepthOrderAndOverlayIsClearedEachFrame) {
    Camera& second = engine.createGameObject("Second").addComponent<Camera>();
    // Lower depth draws first, although this camera was created later. The two masks share no bit,
    // so each object shows up in one camera only.
    second.depth = -1;
    second.cullingMask = 1u << 4;
    camera->cullingMask = 1u;
    add("onMain", {0, 0, 0}, "Lit");
    MeshRenderer& ui = add("onSecond", {0, 0, 10}, "Lit");
    ui.gameObject().setLayer(4);
    engine.system<Renderer>().overlay().quads.resize(3);
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"onSecond", "onMain"}));
    // Still 3 with two cameras: the overlay is drawn once a frame, not once per camera.
    EXPECT_EQ(device().stats().quads2D, 3);
    EXPECT_TRUE(engine.system<Renderer>().overlay().quads.empty());
}

TEST_F(RendererTest, SubmeshesDrawWithTheirOwnSlots) {
    auto mesh = primitives::box();
    // Pairs of first index and index count. The box has 12 triangles, so 36 indices, split into
    // two halves of 6 triangles.
    mesh->submeshes = {{0, 18}, {18, 18}};
    GameObject& o = engine.createGameObject("Two");
    MeshRenderer& r = o.addComponent<MeshRenderer>();
    r.mesh = mesh;
    auto a = Material::create("Lit");
    a->name = "slot0";
    auto b = Material::create("Lit");
    b->name = "slot1";
    r.setSharedMaterials({a, b, Material::create("Lit")});  // the third has no submesh
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"slot0", "slot1"}));
    EXPECT_EQ(device().stats().triangles, 12);
}

TEST_F(RendererTest, TrailFollowsItsObjectAndForgetsOldPoints) {
    GameObject& o = engine.createGameObject("Car");
    TrailRenderer& trail = o.addComponent<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.1f;
    for (int i = 0; i < 20; ++i) {
        // Each step of 0.5 is longer than minVertexDistance, so no frame is skipped for moving too
        // little.
        o.transform().setPosition({0, 0, i * 0.5f});
        engine.tick(0.05);
    }
    // 0.05 s a frame for 0.5 s: about ten points are still young enough.
    EXPECT_GE(trail.pointCount(), 9);
    EXPECT_LE(trail.pointCount(), 11);
    EXPECT_EQ(device().stats().draws, 1);
    trail.clear();
    EXPECT_EQ(trail.pointCount(), 0);
    // Stops new points, so that the next tick sees only what clear() left.
    trail.emitting = false;
    engine.tick(0.05);
    EXPECT_EQ(device().stats().draws, 0) << "nothing left to draw";
}

TEST_F(RendererTest, ParticlesBurstLiveTheirLifetimeAndDrawAsOneMesh) {
    GameObject& o = engine.createGameObject("Confetti");
    ParticleSystem& ps = o.addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.startLifetime = 0.5f;
    // Time and count: 30 particles at the start and 10 more at 0.2 s.
    ps.bursts = {{0.0f, 30}, {0.2f, 10}};
    ps.duration = 1.0f;
    ps.play();
    engine.tick(0.1);
    EXPECT_EQ(ps.particleCount(), 30);
    EXPECT_EQ(device().stats().draws, 1);
    // Two triangles for each of the 30 particles, all in one draw.
    EXPECT_EQ(device().stats().triangles, 60);
    engine.tick(0.15);
    EXPECT_EQ(ps.particleCount(), 40);
    engine.tick(0.2);
    engine.tick(0.2);
    // The clock stands at 0.1 + 0.15 + 0.2 + 0.2 = 0.65 s. The first burst ended at 0.5 s, while
    // the second, born after 0.2 s, lives until about 0.7 s.
    EXPECT_EQ(ps.particleCount(), 10) << "the first burst has lived its 0.5 s";
    ps.emit(5);
    // With true the living particles go as well, both the 10 from the burst and the 5 just
    // emitted.
    ps.stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());

    ps.maxParticles = 8;
    ps.emit(50);
    // The limit cuts the 50 down to 8, and emit() works although the system is stopped.
    EXPECT_EQ(ps.particleCount(), 8);
}

TEST_F(RendererTest, DisabledRendererDrawsNothingButClearsTheOverlay) {
    add("box", {0, 0, 0}, "Lit");
    Renderer& r = engine.system<Renderer>();
    r.enabled = false;
    r.overlay().quads.resize(2);
    engine.tick(1.0 / 60.0);
    // If a disabled renderer kept the quads, callers that add some each frame would make the list
    // grow without end.
    EXPECT_TRUE(r.overlay().quads.empty());
    EXPECT_TRUE(drawn().empty());
}

TEST_F(RendererTest, SkippedFramesCollectNothingButTrailsKeepRecording) {
    GameObject& o = engine.createGameObject("Car");
    TrailRenderer& trail = o.addComponent<TrailRenderer>();
    trail.time = 0.5f;
    add("box", {0, 0, 0}, "Lit");
    Renderer& r = engine.system<Renderer>();
    r.drawOnlyWhenAsked = true;
    for (int i = 0; i < 20; ++i) {
        // The ask comes before the tick it is meant for, so the count is 0 up to frame 4, 1 from
        // frame 5 and 2 from frame 12.
        if (i == 5 || i == 12) r.askForFrame();
        o.transform().setPosition({0, 0, i * 0.5f});
        engine.tick(0.05);
        EXPECT_EQ(r.framesDrawn(), i >= 12 ? 2 : i >= 5 ? 1 : 0) << "frame " << i;
    }
    EXPECT_GE(trail.pointCount(), 9) << "the path grew on the frames that were not drawn";
    r.askForFrame();
    engine.tick(0.05);
    EXPECT_EQ(device().frameDraws().size(), 2u) << "the box and a full trail";
    EXPECT_FALSE(r.drawsThisFrame()) << "an ask lasts one frame";
}

TEST_F(RendererTest, RenderScaleOutOfRangeIsACallersMistake) {
    Renderer& r = engine.system<Renderer>();
    r.setRenderScale(0.5f);
    EXPECT_EQ(r.renderWidth(), 50);
    EXPECT_EQ(r.renderHeight(), 100);
    // NaN is neither below the minimum nor above the maximum, so a range check made of those two
    // comparisons would let it through.
    for (float bad : {0.0f, -1.0f, 5.0f, std::nanf("")}) {
        // In a debug build the call runs in a child process that must die. With NDEBUG it runs
        // right here and returns, so the scale left behind can be checked below.
        EXPECT_DEBUG_DEATH(r.setRenderScale(bad), "render scale out of range") << bad;
#ifdef NDEBUG
        EXPECT_GE(r.renderScale(), Renderer::kMinRenderScale) << bad;
        EXPECT_LE(r.renderScale(), Renderer::kMaxRenderScale) << bad;
#endif
    }
}

}  // namespace
}  // namespace rs
