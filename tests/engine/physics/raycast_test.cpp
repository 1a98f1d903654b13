/*
 * Checks rays and overlap spheres against colliders placed in an engine, from the choice of the
 * nearest hit to layer masks, triggers and mesh texture coordinates. The fixture creates named
 * boxes, and most tests identify a hit by the name of the collider's object. No frame is ticked
 * here, so a collider that was just moved, scaled, disabled or refilled has to be seen by the very
 * next query.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace rs;

namespace {

struct Queries : testing::Test {
    Engine engine;
    // Declared after engine because it is initialised from it; members are constructed in the
    // order of declaration.
    PhysicsWorld& physics = engine.system<PhysicsWorld>();

    // The box keeps its default size, one unit a side, so its faces lie 0.5 from the given
    // position. The distances expected below rest on that.
    BoxCollider& boxAt(const std::string& name, Vec3 position, int layer = 0, bool trigger = false) {
        GameObject& o = engine.createGameObject(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        auto& c = o.addComponent<BoxCollider>();
        c.isTrigger = trigger;
        return c;
    }
    // Reduces a query to the name of the object hit. A miss gives "nothing", so no test object may
    // carry that name.
    std::string firstHit(Vec3 origin, Vec3 direction, uint32_t mask = LayerMask::kEverything, bool triggers = true,
                         float maxDistance = 1000) {
        const auto hit = physics.raycast(origin, direction, maxDistance, mask, triggers);
        return hit ? hit->collider->gameObject().name() : "nothing";
    }
};

TEST_F(Queries, NearestHitWinsWhateverTheRegistrationOrder) {
    boxAt("far", {0, 0, 10});
    boxAt("near", {0, 0, 4});
    boxAt("middle", {0, 0, 7});
    const auto hit = physics.raycast({0, 0, 0}, {0, 0, 2});  // direction need not be unit length
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "near");
    // Distance is in world units, not in multiples of the direction: the near face is at 4 - 0.5 =
    // 3.5, although the direction is 2 long.
    EXPECT_NEAR(hit->distance, 3.5f, 1e-5f);
    EXPECT_NEAR(hit->point.z, 3.5f, 1e-5f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-5f);
    EXPECT_EQ(firstHit({0, 0, 20}, {0, 0, -1}), "far");

    // Hits come back sorted by distance, whereas the boxes were created as far, near, middle.
    const auto all = physics.raycastAll({0, 0, 0}, {0, 0, 1});
    std::vector<std::string> order;
    for (const RaycastHit& h : all) order.push_back(h.collider->gameObject().name());
    EXPECT_EQ(order, (std::vector<std::string>{"near", "middle", "far"}));
}

TEST_F(Queries, RaySkipsLayersOutsideItsMaskAndTriggersWhenAsked) {
    boxAt("trigger", {0, 0, 2}, 0, true);
    boxAt("default", {0, 0, 4});
    boxAt("drawable", {0, 0, 6}, 7);
    boxAt("ignored", {0, 0, 8}, 31);
    const Vec3 o{0, 0, 0}, fwd{0, 0, 1};
    EXPECT_EQ(firstHit(o, fwd), "trigger");
    EXPECT_EQ(firstHit(o, fwd, LayerMask::kEverything, false), "default");
    // The mask has one bit for each layer, and 128 is 1 << 7.
    EXPECT_EQ(firstHit(o, fwd, 128), "drawable");
    EXPECT_EQ(firstHit(o, fwd, LayerMask::of(31)), "ignored");
    EXPECT_EQ(firstHit(o, fwd, LayerMask::of(3)), "nothing");
    EXPECT_EQ(firstHit(o, fwd, LayerMask::kNothing), "nothing");
    EXPECT_EQ(physics.raycastAll(o, fwd, 1000, LayerMask::kEverything, false).size(), 3u);
}

TEST_F(Queries, RayRespectsMaxDistanceAndSkipsTheBoxItStartsIn) {
    boxAt("here", {0, 0, 0});
    boxAt("ahead", {0, 0, 5});
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}), "ahead");
    // The face of "ahead" is at 5 - 0.5 = 4.5: a reach of 4.4 falls short, and a hit exactly at
    // the limit counts.
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}, LayerMask::kEverything, true, 4.4f), "nothing");
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}, LayerMask::kEverything, true, 4.5f), "ahead");
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 0}), "nothing") << "no direction";
}

TEST_F(Queries, DisabledAndInactiveCollidersAreNotHit) {
    BoxCollider& a = boxAt("a", {0, 0, 3});
    boxAt("b", {0, 0, 6});
    // Enabling the component and activating its object are separate switches, and either one alone
    // takes the collider out of the queries.
    a.setEnabled(false);
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}), "b");
    a.setEnabled(true);
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}), "a");
    a.gameObject().setActive(false);
    EXPECT_EQ(firstHit({0, 0, 0}, {0, 0, 1}), "b");
}

TEST_F(Queries, RotatedAndScaledBoxIsHitOnItsWorldSurface) {
    // Size 1 scaled to 4 x 1 x 1, under a parent turned 90° about y: 4 long along world z.
    GameObject& parent = engine.createGameObject("parent");
    parent.transform().setEulerAngles({0, 90, 0});
    BoxCollider& box = boxAt("box", {0, 0, 0});
    // Passing false keeps the local pose, so the box takes over the parent's turn instead of
    // making up for it.
    box.transform().setParent(&parent.transform(), false);
    box.transform().setLocalScale({4, 1, 1});
    box.center = {0.25f, 0, 0};  // local: scaled and turned with the box, so 1 along world -z
    const Vec3 c = box.transform().transformPoint(box.center);
    ASSERT_NEAR(c.z, -1.0f, 1e-5f);
    const auto alongZ = physics.raycast({c.x, 0, -10}, {0, 0, 1});
    ASSERT_TRUE(alongZ);
    // Half of the scaled length of 4 lies on each side of the centre, which puts the near end at
    // -1 - 2 = -3.
    EXPECT_NEAR(alongZ->point.z, c.z - 2.0f, 1e-4f);
    EXPECT_NEAR(alongZ->normal.z, -1.0f, 1e-4f);
    const auto alongX = physics.raycast({-10, 0, c.z}, {1, 0, 0});
    ASSERT_TRUE(alongX);
    EXPECT_NEAR(alongX->point.x, -0.5f, 1e-4f);
    // The far end is at -1 + 2 = 1, and this ray passes at z = 1.2.
    EXPECT_FALSE(physics.raycast({-10, 0, c.z + 2.2f}, {1, 0, 0})) << "beyond the scaled end";
}

TEST_F(Queries, SphereAndCapsuleScaleWithTheirObjects) {
    GameObject& ball = engine.createGameObject("ball");
    ball.transform().setLocalScale({1, 3, 1});
    ball.addComponent<SphereCollider>().radius = 0.5f;  // scales by its largest axis: radius 1.5
    // The ball is stretched only along y, yet it also grows along x: 10 - 1.5 = 8.5.
    EXPECT_NEAR(physics.raycast({-10, 0, 0}, {1, 0, 0})->distance, 8.5f, 1e-4f);

    GameObject& pill = engine.createGameObject("pill");
    pill.transform().setPosition({0, 0, 20});
    pill.transform().setLocalScale(Vec3(2));
    auto& capsule = pill.addComponent<CapsuleCollider>();
    capsule.axis = 2;  // along z: 2 long, radius 0.5, so 4 long and radius 1 in the world
    const auto end = physics.raycast({0, 0, 30}, {0, 0, -1});
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->point.z, 22.0f, 1e-4f);
    const auto side = physics.raycast({0, 10, 20.9f}, {0, -1, 0});
    ASSERT_TRUE(side);
    // The straight part runs from z = 19 to 21, a radius short of each end, so at 20.9 the capsule
    // still has its full radius of 1.
    EXPECT_NEAR(side->point.y, 1.0f, 1e-4f);
}

// A unit quad in the object's xy plane facing -z, texture (0,0) at its lower left corner.
MeshCollider& quad(Engine& e, const std::string& name) {
    GameObject& o = e.createGameObject(name);
    auto& mesh = o.addComponent<MeshCollider>();
    // The two triangles share the diagonal from corner 0 to corner 2. A failed ASSERT returns
    // without a value, which a function returning a reference cannot do, hence EXPECT.
    EXPECT_TRUE(mesh.setMesh({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}},
                             {0, 1, 2, 0, 2, 3}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    return mesh;
}

TEST_F(Queries, MeshHitGivesTheInterpolatedTextureCoordinate) {
    MeshCollider& mesh = quad(engine, "car surface");
    mesh.gameObject().setLayer(7);
    // Scaled 4 x 2, turned to face +x, standing at (3, 1, 0).
    mesh.transform().setPosition({3, 1, 0});
    mesh.transform().setLocalScale({4, 2, 1});
    mesh.transform().setEulerAngles({0, -90, 0});
    struct Case {
        Vec3 target;
        Vec2 uv;
    };
    // After the turn the quad's local +x points along world +z.
    for (const Case& c : {Case{{3, 1, 0}, {0.5f, 0.5f}}, Case{{3, 0.5f, -1.5f}, {0.125f, 0.25f}},
                          Case{{3, 1.9f, 1.9f}, {0.975f, 0.95f}}, Case{{3, 0.1f, 1.0f}, {0.75f, 0.05f}}}) {
        // For the target (3, 0.5, -1.5), the scale is divided out and half the quad added: u =
        // -1.5 / 4 + 0.5 = 0.125 and v = (0.5 - 1) / 2 + 0.5 = 0.25.
        const auto hit = physics.raycast({10, c.target.y, c.target.z}, {-1, 0, 0}, 1000, 128);
        ASSERT_TRUE(hit) << c.target.y << "," << c.target.z;
        EXPECT_NEAR(hit->distance, 7.0f, 1e-4f);
        EXPECT_NEAR(hit->textureCoord.x, c.uv.x, 1e-4f);
        EXPECT_NEAR(hit->textureCoord.y, c.uv.y, 1e-4f);
        EXPECT_NEAR(hit->normal.x, 1.0f, 1e-4f) << "faces back along the ray";
    }
    // The scaled quad is 4 wide and ends at z = 2.
    EXPECT_FALSE(physics.raycast({10, 1, 2.1f}, {-1, 0, 0})) << "past the quad's edge";
    EXPECT_FALSE(physics.raycast({10, 1, 0}, {-1, 0, 0}, 1000, LayerMask::of(0))) << "layer 7 only";
}

TEST_F(Queries, MeshColliderRefusesMalformedMeshes) {
    std::vector<std::string> errors;
    const log::Sink previous = log::setSink([&](log::Level, std::string_view m) { errors.emplace_back(m); });
    GameObject& o = engine.createGameObject("m");
    auto& mesh = o.addComponent<MeshCollider>();
    const std::vector<Vec3> v{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Each call breaks one rule: the indices must come in threes, each must name an existing
    // vertex, and texture coordinates, if given, must match the vertices in number.
    EXPECT_FALSE(mesh.setMesh(v, {0, 1}));
    EXPECT_FALSE(mesh.setMesh(v, {0, 1, 3}));
    EXPECT_FALSE(mesh.setMesh(v, {0, 1, 2}, {{0, 0}}));
    // Comes before the ASSERT, which returns at once on failure and would leave behind a sink that
    // refers to a dead vector.
    log::setSink(previous);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[1], "mesh collider on 'm': triangle index 3 is past the 3 vertices");
    EXPECT_TRUE(mesh.empty());
    // A refused mesh leaves the collider empty, and an empty collider is not hit.
    EXPECT_FALSE(physics.raycast({0.2f, 0.2f, -1}, {0, 0, 1}));
    EXPECT_TRUE(mesh.setMesh(v, {0, 1, 2}));
    const auto hit = physics.raycast({0.2f, 0.2f, -1}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->textureCoord, Vec2(0.0f)) << "a mesh without texture coordinates gives zero";
}

TEST_F(Queries, OverlapSphereFindsTouchingCollidersInTheMask) {
    // Its near face is at 1.4 - 0.5 = 0.9, inside the query radius of 1; the next box begins at
    // 1.6 - 0.5 = 1.1.
    boxAt("touching", {1.4f, 0, 0});
    boxAt("apart", {-1.6f, 0, 0});
    boxAt("trigger", {0, 1.2f, 0}, 0, true);
    boxAt("other layer", {0, -1.2f, 0}, 5);
    auto names = [&](std::vector<Collider*> found) {
        std::vector<std::string> out;
        for (Collider* c : found) out.push_back(c->gameObject().name());
        return out;
    };
    // The lists are compared in order, so this also expects the colliders in the order in which
    // they were created.
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1.0f)),
              (std::vector<std::string>{"touching", "trigger", "other layer"}));
    EXPECT_EQ(names(physics.overlapSphere({0, 0, 0}, 1.0f, LayerMask::of(0), false)),
              (std::vector<std::string>{"touching"}));
}

TEST(LayerMasks, NamesMapToLayersAndMasks) {
    EXPECT_EQ(LayerMask::nameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::nameToLayer("no such layer"), -1);
    ASSERT_TRUE(LayerMask::setLayerName(7, "Drawable"));
    EXPECT_EQ(LayerMask::layerToName(7), "Drawable");
    EXPECT_EQ(LayerMask::getMask({"Drawable"}), 128u);
    // Layer 0 gives 1 and layer 7 gives 128; the unknown name adds no bit.
    EXPECT_EQ(LayerMask::getMask({"Default", "Drawable", "missing"}), 129u);
    EXPECT_FALSE(LayerMask::setLayerName(32, "too far"));
    // A shift by 32 or by a negative count is undefined for a 32-bit value, so such layers give an
    // empty mask.
    EXPECT_EQ(LayerMask::of(32), 0u);
    EXPECT_EQ(LayerMask::of(-1), 0u);
    EXPECT_TRUE(LayerMask::contains(LayerMask::kEverything, 31));
}

}  // namespace
