// A static batch draws its plain shapes as one mesh that looks like them, and leaves alone what
// it cannot bake.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/StaticBatch.h"

namespace rs {
namespace {

// Knows a batch by its opaque white material, so no other shape in these tests may be opaque
// white. The glass passes because its alpha is 0.5.
bool isBatch(const NullDevice::DrawRecord& d) { return d.material->color() == Vec4(1.0f); }

// The shapes are children of one piece, which stands off the origin so that a batch ignoring the
// piece's transform would show.
class StaticBatchTest : public ::testing::Test {
protected:
    StaticBatchTest() {
        engine.system<Screen>().setSize(100, 200);
        GameObject& cam = engine.createGameObject("Camera");
        cam.transform().setPosition({0, 0, -10});
        cam.addComponent<Camera>();
        root = &engine.createGameObject("Piece");
        root->transform().setPosition({0.5f, 0, 0});
    }
    ShapeRenderer& shape(const std::string& name, const Vec3& at, const Vec4& colour, const char* shader = "Lit") {
        GameObject& o = engine.createGameObject(name, &root->transform());
        o.transform().setLocalPosition(at);
        auto& s = o.addComponent<ShapeRenderer>();
        s.size = {1, 1, 1};
        s.color = colour;
        s.shader = shader;
        // The fields were set after the component was added, so they are applied here, before a
        // batch looks at the shape.
        s.refresh();
        return s;
    }
    // This is the device's own list, refilled by drawing. Search it again after a tick instead of
    // keeping an iterator.
    const std::vector<NullDevice::DrawRecord>& draws() {
        return static_cast<NullDevice&>(engine.system<Renderer>().device()).frameDraws();
    }

    Engine engine;
    GameObject* root = nullptr;
};

TEST_F(StaticBatchTest, PlainShapesDrawAsOneMeshWithTheirColoursAndPlaces) {
    const Vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    shape("Left", {-1, 0, 0}, red);
    shape("Right", {1, 0, 0}, blue).transform().setLocalScale({2, 1, 1});
    shape("Glass", {0, 0, 1}, {1, 1, 1, 0.5f}, "Transparent");
    shape("Aside", {0, 2, 0}, red).gameObject().setLayer(3);
    auto& batch = root->addComponent<StaticBatch>();
    engine.tick(1.0 / 60.0);

    // Left and Right merge. The glass stays out for its shader and Aside for its layer, which
    // makes 1 + 2 = 3 draws.
    EXPECT_EQ(batch.merged(), 2);
    ASSERT_EQ(draws().size(), 3u) << "one batch, the glass and the shape on another layer";
    const auto merged = std::find_if(draws().begin(), draws().end(), isBatch);
    ASSERT_NE(merged, draws().end()) << "the colours live in the vertices, the material is white";
    // The red box spans x -1.5..-0.5 and the doubled blue one 0..2 about the piece; drawn where the piece stands.
    float redMin = 1e9f, blueMax = -1e9f;
    for (const Vertex& v : merged->mesh->vertices) {
        const Vec3 world = Vec3(merged->model * Vec4(v.position, 1.0f));
        // Exact comparison works because the colours consist of zeros and ones.
        if (v.color == red) redMin = std::min(redMin, world.x);
        else if (v.color == blue) blueMax = std::max(blueMax, world.x);
        else ADD_FAILURE() << "a vertex of neither colour";
    }
    // The piece stands at x 0.5, so the edges move from -1.5 to -1 and from 2 to 2.5.
    EXPECT_FLOAT_EQ(redMin, -1.0f);
    EXPECT_FLOAT_EQ(blueMax, 2.5f);

    root->transform().setPosition({0.5f, 1, 0});
    engine.tick(1.0 / 60.0);
    const auto moved = std::find_if(draws().begin(), draws().end(), isBatch);
    ASSERT_NE(moved, draws().end());
    // glm stores columns, so [3][1] is the y of the translation.
    EXPECT_FLOAT_EQ(moved->model[3][1], 1.0f) << "the batch moves with its piece";
}

TEST_F(StaticBatchTest, ASingleShapeIsLeftToDrawItself) {
    ShapeRenderer& only = shape("Only", {0, 0, 0}, {0, 1, 0, 1});
    auto& batch = root->addComponent<StaticBatch>();
    engine.tick(1.0 / 60.0);
    // One shape gives nothing to merge, so its own renderer must stay on or it would vanish.
    EXPECT_EQ(batch.merged(), 0);
    EXPECT_TRUE(only.meshRenderer()->isActiveAndEnabled());
    ASSERT_EQ(draws().size(), 1u);
    // Green, not white: the draw uses the shape's own material.
    EXPECT_EQ(draws()[0].material->color(), Vec4(0, 1, 0, 1));
}

}  // namespace
}  // namespace rs
