// The painting component for any 3D object: its mask, its copy of the dirt and its completion test.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MaskStamp.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "game/garage/DrawableSurface.h"

namespace {

// Counts the two outcome hooks, so a test can tell a passed check from a failed one and see that
// neither fires twice.
class Counted : public DrawableSurface {
public:
    int completes = 0, fails = 0;
    void OnCompleteDraw() override { ++completes; }
    void OnDrawCheckFail() override { ++fails; }
};

// Builds a texture of one colour with full alpha. Pixels are four bytes, so each step of 4 lands
// on a red byte and i + 3 is its alpha.
std::shared_ptr<rs::Texture> flat(int w, int h, uint8_t red) {
    auto img = std::make_shared<rs::Image>(w, h);
    for (size_t i = 0; i < img->pixels.size(); i += 4) {
        img->pixels[i] = red;
        img->pixels[i + 3] = 255;
    }
    return std::make_shared<rs::Texture>(img);
}

class Surface : public ::testing::Test {
protected:
    // The awake batch stays open until return, so the textures and flags are set on the component
    // while it is still held.
    Counted& make(int size, bool check) {
        rs::Engine::AwakeBatch batch(e);
        rs::GameObject& o = e.createGameObject("Board");
        o.addComponent<rs::MeshRenderer>(rs::primitives::quad(1, 1), rs::Material::create("Unlit"));
        Counted& s = o.addComponent<Counted>();
        s.dirtTex = flat(size, size, 255);
        s.brushTex = flat(4, 4, 0);  // erases all under it
        s.isCheck = check;
        s.isDrawOnDrag = false;
        return s;
    }
    rs::Engine e;
};

TEST_F(Surface, BakingPutsACopyOfTheDirtOnTheObjectsMaterial) {
    Counted& s = make(32, false);
    e.runFrames(1);
    ASSERT_TRUE(s.mask);
    auto* r = s.gameObject().getComponent<rs::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterial(0)->mainTexture(), s.mask) << "the main texture is the mask";
    s.DrawAt({0.5f, 0.5f});
    rs::Image img;
    e.system<rs::Renderer>().readPixels(*s.mask, img);
    EXPECT_EQ(img.at(16, 16)[3], 0) << "the stamp erased the mask";
    EXPECT_EQ(s.dirtTex->image()->at(16, 16)[3], 255) << "the source texture is untouched";
}

TEST_F(Surface, CompletesWhenTheDirtCopyFallsUnderItsShare) {
    // Sixteen stamps of 4 x 4 cover all 256 pixels. Fifteen leave one 16-pixel tile, 6.25% of the
    // dirt, which is still too much to pass.
    struct Case {
        int points;
        bool complete;
    } cases[] = {{16, true}, {15, false}};
    for (const Case& c : cases) {
        Counted& s = make(16, true);  // 16 x 16 dirt, 4 x 4 brush: 16 points wipe it all
        e.runFrames(1);
        // Walks a 4 x 4 grid of tile centres, with k % 4 as column and k / 4 as row: k = 5 gives
        // pixel (6, 6), or 0.375 on both axes. Stamps centred this way meet without overlapping.
        for (int k = 0; k < c.points; ++k) s.DrawAt({(2.0f + 4.0f * (k % 4)) / 16.0f, (2.0f + 4.0f * (k / 4)) / 16.0f});
        // The check is timed from now, after the stamps, so it falls within the frames run below,
        // which cover the delay at 60 a second plus two spare.
        s.nextCheck = e.time().time + s.checkDelay;
        EXPECT_EQ(s.completes, 0) << "no check before the delay";
        e.runFrames(static_cast<int>(s.checkDelay * 60) + 2);
        EXPECT_EQ(s.completes, c.complete ? 1 : 0) << c.points;
        EXPECT_EQ(s.fails, c.complete ? 0 : 1) << c.points;
        e.destroyImmediate(s.gameObject());
    }
}

}  // namespace
