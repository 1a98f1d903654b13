/*
 * Checks how a camera maps between world space and screen pixels, and how a target texture and a
 * layer mask change what it reports. The fixture puts one tilted camera on a 720 by 1280 screen,
 * and its tests run once per projection, so they may assert only what holds for both. The last
 * test builds its own engine and camera.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace rs {
namespace {

class CameraTest : public ::testing::TestWithParam<Camera::Projection> {
protected:
    CameraTest() {
        engine.system<Screen>().setSize(720, 1280);
        GameObject& o = engine.createGameObject("Camera");
        o.transform().setPosition({1, 6, -8});
        o.transform().setEulerAngles({30, 10, 0});
        cam = &o.addComponent<Camera>();
        cam->projection = GetParam();
    }
    Engine engine;
    Camera* cam;
};

TEST_P(CameraTest, ScreenPointsAreTopLeftPixelsWithDistanceInFront) {
    const Transform& t = cam->transform();
    // A point on the view axis lands in the middle of the screen, 720 / 2 = 360 and 1280 / 2 =
    // 640, and z gives back the 10 units.
    const Vec3 ahead = t.position() + t.forward() * 10.0f;
    const Vec3 c = cam->worldToScreenPoint(ahead);
    EXPECT_NEAR(c.x, 360.0f, 1e-2f);
    EXPECT_NEAR(c.y, 640.0f, 1e-2f);
    EXPECT_NEAR(c.z, 10.0f, 1e-4f);
    const Vec3 above = cam->worldToScreenPoint(ahead + t.up() * 1.0f);
    const Vec3 right = cam->worldToScreenPoint(ahead + t.right() * 1.0f);
    EXPECT_LT(above.y, c.y) << "up on screen is a smaller y";
    EXPECT_GT(right.x, c.x);
}

TEST_P(CameraTest, ScreenPointRayAndWorldPointRoundTrip) {
    for (const Vec3 world : {Vec3(0, 0, 0), Vec3(3, 1, 5), Vec3(-2, 0.5f, 12)}) {
        const Vec3 s = cam->worldToScreenPoint(world);
        const Vec3 back = cam->screenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f);
        // The ray gets x and y but no depth, so the distance is recovered below by projecting onto
        // the direction, which needs unit length.
        const Ray ray = cam->screenPointToRay({s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The point lies on the ray, ahead of its origin.
        const Vec3 toPoint = world - ray.origin;
        const float along = glm::dot(toPoint, ray.direction);
        EXPECT_GT(along, 0.0f);
        EXPECT_NEAR(glm::distance(ray.point(along), world), 0.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Projections, CameraTest,
                         ::testing::Values(Camera::Projection::Perspective, Camera::Projection::Orthographic),
                         [](const auto& info) {
                             return info.param == Camera::Projection::Perspective ? "Perspective" : "Orthographic";
                         });

TEST(CameraTarget, RenderTextureSetsPixelSizeAndLayersFilter) {
    Engine engine;
    Camera& cam = engine.createGameObject("Camera").addComponent<Camera>();
    EXPECT_EQ(cam.pixelWidth(), engine.system<Screen>().width());
    cam.targetTexture = std::make_shared<RenderTexture>(64, 32);
    EXPECT_EQ(cam.pixelWidth(), 64);
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
    // On the axis again, now measured in the texture's pixels: 64 / 2 = 32.
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 5}).x, 32.0f, 1e-3f);
    cam.cullingMask = (1u << 7) | 1u;
    EXPECT_TRUE(cam.seesLayer(7));
    EXPECT_FALSE(cam.seesLayer(3));
    // A 32-bit value has no bit 40 and shifting that far is undefined, so such a layer must simply
    // come out as unseen.
    EXPECT_FALSE(cam.seesLayer(40));
}

}  // namespace
}  // namespace rs
