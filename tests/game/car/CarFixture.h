/*
 * Builds cars, vehicle parts, an effects pool and a camera rig in code, so that car tests need no
 * scene or asset. The car, part and rig builders open an AwakeBatch, fill in the fields and let
 * the components wake when the batch closes, so each one wakes with its object complete. Tests
 * then move time with seconds(), in steps of 1/60 s. TearDown empties the static references that
 * would otherwise outlive the engine.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShapeRenderer.h"
#include "game/car/Car.h"
#include "game/car/CartPartSO.h"
#include "game/car/VehiclePart.h"
#include "game/core/GameContent.h"
#include "game/runner/CameraCon.h"
#include "game/runner/MapInstance.h"
#include "game/track/ProjectileManager.h"

namespace cartest {

// Tests also put this step into their expected values, so the simulated frame and the formula
// cannot drift apart.
constexpr double kFrame = 1.0 / 60.0;

// Compares one axis at a time, so a failure names the axis that is off.
inline void expectVec(rs::Vec3 got, rs::Vec3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// A car that counts its reactions to landing parts.
template <class Base = Car>
class CountingCar : public Base {
public:
    int reactions = 0;
    std::vector<VehiclePartType> reacted;
    // Counts first and then passes the call on, so the car under test still reacts as its base
    // class does.
    void ActionOnAddPArt(VehiclePartType type) override {
        ++reactions;
        reacted.push_back(type);
        Base::ActionOnAddPArt(type);
    }
};

// A car built the way a template builds one: the car component on the root wakes before the
// shapes of its children. Four wheels on pivots spread 0.8 either side of two axles.
class CarFixture : public ::testing::Test {
protected:
    rs::Engine e;

    void SetUp() override { rs::Shader::clearGlobals(); }
    void TearDown() override {
        rs::Shader::clearGlobals();
        // These are statics: without the resets, the next test would begin with references from
        // this one's engine.
        Car::cur.reset();
        CameraCon::ins.reset();
        ProjectileManager::ins.reset();
        MapInstance::Cur.reset();
    }

    // The gameplay scene's effects pool, with a ray-flare template that stays up for the test.
    ProjectileManager& effectsPool() {
        GameContent& content = e.system<GameContent>();
        content.templates().loadString("FxRayFlare", R"({"name": "RayFlare", "components": [
            {"type": "ProjectileVariation", "fields": {"projectileType": "RayFlare", "lifeTime": 30}}]})");
        rs::GameObject& m = e.createGameObject("ProjectileManager");
        // Keeps the pool asleep while its list is filled in. It wakes at setActive(true), with a
        // template for each type.
        m.setActive(false);
        ProjectileManager& pool = m.addComponent<ProjectileManager>();
        // All types share the one loaded template, so no type is left without an effect to spawn.
        pool.projectileSO.projectiles.assign(kProjectileTypeCount, "FxRayFlare");
        m.setActive(true);
        return pool;
    }
    // The gameplay camera rig with its part-showcase node at `at`.
    rs::GameObject& cameraRig(rs::Vec3 at) {
        // The rig must not wake before partShowcaseTrans is set at the end of this scope.
        rs::Engine::AwakeBatch batch(e);
        rs::GameObject& rig = e.createGameObject("CameraCon");
        rs::GameObject& showcase = node("PartShowcase", rig);
        showcase.transform().setPosition(at);
        rig.addComponent<CameraCon>().partShowcaseTrans = &showcase;
        return showcase;
    }
    // Where each ray flare that popped stands.
    std::vector<rs::Vec3> flares() const {
        std::vector<rs::Vec3> at;
        for (ProjectileVariation* v : e.findObjectsOfType<ProjectileVariation>())
            if (v->projectileType == ProjectileType::RayFlare) at.push_back(v->transform().position());
        return at;
    }

    // Rounds up to whole frames, so 0.26 s runs 16 frames. The small subtraction keeps a quotient
    // just above a whole number from adding a frame: 0.2 s stays at 12.
    void seconds(double s) { e.runFrames(static_cast<int>(std::ceil(s / kFrame - 1e-6)), kFrame); }

    rs::GameObject& node(const std::string& name, rs::GameObject& parent, rs::Vec3 pos = rs::Vec3(0)) {
        rs::GameObject& o = e.createGameObject(name, &parent.transform());
        o.transform().setLocalPosition(pos);
        return o;
    }
    static rs::ShapeRenderer& shape(rs::GameObject& o, const char* shader = "Car") {
        auto& s = o.addComponent<rs::ShapeRenderer>();
        s.shader = shader;
        return s;
    }

    template <class C = Car>
    C& makeCar(CarType type = CarType::Sedan, bool backLight = true) {
        // The root gets its Car component before the children exist. The batch holds back waking
        // until the wheels, pivots and lists below are all in place.
        rs::Engine::AwakeBatch batch(e);
        rs::GameObject& root = e.createGameObject("Car");
        C& car = root.addComponent<C>();
        car.carType = type;
        car.defaultColor = rs::Vec4(0.2f, 0.4f, 0.9f, 1);
        rs::GameObject& body = node("Body", root, {0, 0.5f, 0.3f});
        shape(body);
        car.bodyTrans = &body;
        // Has the same local position as the body, so it marks where the body belongs after a
        // bounce or a spring.
        car.rootBodyPos = &node("BodyRest", root, {0, 0.5f, 0.3f});
        car.rotatePivot = &node("Seat", body, {0, 0.4f, -0.2f});
        car.rend = {&body};
        car.matIndex = {0};
        rs::GameObject& roof = node("Roof", body, {0, 0.3f, 0});
        shape(roof);
        car.subRend = {&roof};
        car.subMatIndex = {0};
        car.cleanMaterial.color = rs::Vec4(1, 1, 1, 1);
        car.subCleanMat = {CarMaterial{}};
        if (backLight) {
            rs::GameObject& light = node("BrakeLight", body, {0, 0, -0.6f});
            shape(light, "Lit");
            car.isCarBackLight = true;
            car.carBackLightRend = &light;
        }
        car.pivotPair.clear();
        // Six pairs of pivots. In the last four, the even entry is the centre of an axle and the
        // odd entry is a wheel position 0.8 to one side of it.
        const rs::Vec3 at[12] = {{0, 0.3f, 1},  {0, 0.3f, 1},  {0, 0.3f, -1},   {0, 0.3f, -1},
                                 {0, 0.3f, 1},  {0.8f, 0.3f, 1}, {0, 0.3f, 1},  {-0.8f, 0.3f, 1},
                                 {0, 0.3f, -1}, {0.8f, 0.3f, -1}, {0, 0.3f, -1}, {-0.8f, 0.3f, -1}};
        for (int i = 0; i < 12; ++i) car.pivotPair.emplace_back(&node("Pivot" + std::to_string(i), root, at[i]));
        for (int k = 0; k < 4; ++k) {
            // k = 0 to 3 picks entries 5, 7, 9 and 11: front right, front left, rear right, rear
            // left. The tire lists and isRightTire must keep this order.
            rs::GameObject& pivot = *car.pivotPair[static_cast<size_t>(2 * k + 5)];
            car.tireTransList.emplace_back(&pivot);
            rs::GameObject& wheel = node("Wheel" + std::to_string(k), pivot);
            shape(wheel, "Lit").shape = rs::ShapeRenderer::Kind::Cylinder;
            // Left wheels are mirrored with a negative scale, matching the false entries in
            // isRightTire.
            wheel.transform().setLocalScale(rs::Vec3(k % 2 == 0 ? 1.0f : -1.0f));
            car.tireRootTransList.emplace_back(&wheel);
        }
        car.isRightTire = {true, false, true, false};
        car.centerPipe = {&node("Axle", root, {0, 0.3f, 1})};
        car.carTrailObjects = {&node("Trail", root)};
        car.backRainbowObject = &node("Rainbow", root);
        car.crownObject = &node("Crown", root);
        return car;
    }

    // A body part or a tire part in the world, with its own shape.
    VehiclePart& makePart(VehiclePartType type, CarCategory category, bool tire = false,
                          rs::Vec3 pos = {0, 1, 20}) {
        rs::Engine::AwakeBatch batch(e);
        rs::GameObject& o = e.createGameObject("Part");
        o.transform().setPosition(pos);
        VehiclePart& p = o.addComponent<VehiclePart>();
        shape(o, "Car");
        p.vehiclePartType = type;
        p.isTirePart = tire;
        CarPartDetail d;
        d.vehiclePartType = type;
        d.carCategory = category;
        // This pose differs from the part's starting pose in position, rotation and scale, so a
        // part that locks on has to change all three.
        d.localPosition = {0, 0.4f, 0.5f};
        d.localRotation = {0, 90, 0};
        d.localScale = {0.5f, 0.5f, 0.5f};
        // Runs before the batch closes, so the part already has its category and pose when it
        // wakes.
        p.FetchData(d);
        return p;
    }
};

}  // namespace cartest
