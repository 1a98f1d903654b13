/*
 * Checks how a car looks, from paint, fades and clean switches to brake light, dirt, decals and
 * overlays, and how a stage shows one character model. Paint lives in materials owned by each car,
 * while dirt is a single shader global that all cars share. The tests call a method, let simulated
 * seconds pass where a fade is involved, and read the result from material properties or from
 * whether an object is active.
 */
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "engine/render/TrailRenderer.h"
#include "game/car/ModelIconic.h"
#include "game/core/GameContent.h"
#include "game/core/Variables.h"
#include "tests/game/runner/TouchSurface.h"

namespace {

using cartest::CarFixture;
using rs::Vec4;

const Vec4 kRed{1, 0, 0, 1};
const Vec4 kGreen{0, 1, 0, 1};

class LooksTest : public CarFixture {
protected:
    static float dirt() { return rs::Shader::getGlobalFloat(Variables::GLOBAL_CAR_DIRT); }
    static rs::MeshRenderer* rendererOf(const rs::Ref<rs::GameObject>& node) {
        return node->getComponent<rs::MeshRenderer>();
    }
};

TEST_F(LooksTest, TheCarOwnsItsPaintMaterialsEvenAfterItsShapesWake) {
    Car& car = makeCar();
    ASSERT_EQ(car.materials.size(), 2u);
    seconds(cartest::kFrame);  // start: the shapes' late wake put their shared materials back
    EXPECT_EQ(rendererOf(car.rend[0])->sharedMaterial(0), car.materials[0]);
    EXPECT_EQ(rendererOf(car.subRend[0])->sharedMaterial(0), car.materials[1]);
    EXPECT_EQ(car.materials[0]->shader()->name(), "Car");
    EXPECT_EQ(car.materials[0]->getColor(Variables::GLB_COLOR), car.defaultColor);
    EXPECT_EQ(car.GetColor(), car.defaultColor);
    EXPECT_NEAR(dirt(), -0.024f, 1e-6f);

    // Two cars with the same shapes do not share paint.
    Car& other = makeCar();
    other.ChangeColor(kRed, false);
    seconds(0.5);
    EXPECT_FLOAT_EQ(car.materials[0]->getFloat(Variables::GLB_FLOAT), 0.0f);
}

// The paint blends two colours by GLB_FLOAT: 0 shows GLB_COLOR, 1 shows GLB_COLOR_2. A change
// writes the new colour to the slot not on show and fades towards it, so the visible colour does
// not jump. Red therefore goes to slot 2 with a fade to 1, then green to slot 1 with a fade back
// to 0; once a fade is done, isFadeToZero tells which way the next one runs.
TEST_F(LooksTest, ColourChangesAlternateSlotsAndFadeFromTheColourOnShow) {
    Car& car = makeCar();
    auto& m = *car.materials[0];
    car.ChangeColor(kRed, false);
    EXPECT_EQ(m.getColor(Car::GLB_COLOR_2), kRed);
    EXPECT_EQ(m.getColor(Variables::GLB_COLOR), car.defaultColor);
    seconds(0.2);
    EXPECT_GT(m.getFloat(Variables::GLB_FLOAT), 0.2f);
    EXPECT_LT(m.getFloat(Variables::GLB_FLOAT), 0.8f);
    seconds(0.3);
    EXPECT_FLOAT_EQ(m.getFloat(Variables::GLB_FLOAT), 1.0f);
    EXPECT_TRUE(car.isFadeToZero);

    car.ChangeColor(kGreen, false);
    EXPECT_EQ(m.getColor(Variables::GLB_COLOR), kGreen);
    EXPECT_EQ(m.getColor(Car::GLB_COLOR_2), kRed);
    seconds(0.5);
    EXPECT_FLOAT_EQ(m.getFloat(Variables::GLB_FLOAT), 0.0f);  // slot 1, green, on show
    EXPECT_FLOAT_EQ(car.materials[1]->getFloat(Variables::GLB_FLOAT), 0.0f);
    EXPECT_EQ(car.GetColor(), kGreen);
    EXPECT_FALSE(car.isFadeToZero);

    car.Refresh();
    EXPECT_EQ(m.getColor(Variables::GLB_COLOR), car.defaultColor);
    EXPECT_FALSE(car.isFadeToZero);
}

TEST_F(LooksTest, CleanSwitchesSwapOncePerFlagAndKeepTheColour) {
    Car& car = makeCar();
    car.ChangeColor(kRed, false);
    seconds(0.5);
    const auto dirtyPaint = car.materials[0];

    car.SwitchToClean();
    const auto cleanPaint = car.materials[0];
    EXPECT_NE(cleanPaint, dirtyPaint);
    EXPECT_EQ(rendererOf(car.rend[0])->sharedMaterial(0), cleanPaint);
    // Red was on show from slot 2 with the blend at 1. The new material carries it in slot 1 with
    // the blend at 0, so the colour stays the same and the next change again goes to slot 2.
    EXPECT_EQ(cleanPaint->getColor(Variables::GLB_COLOR), kRed);
    EXPECT_FLOAT_EQ(cleanPaint->getFloat(Variables::GLB_FLOAT), 0.0f);
    EXPECT_FALSE(car.isFadeToZero);

    // The flag is already set, so a repeat must not swap in yet another material.
    car.SwitchToClean();
    EXPECT_EQ(car.materials[0], cleanPaint);

    // This switch has its own flag, isSetClean, and so swaps the material even on a car that is
    // already clean.
    car.FuckingClean();
    EXPECT_NE(car.materials[0], cleanPaint);
    EXPECT_TRUE(car.isSetClean);
    const auto house = car.materials[0];
    car.FuckingClean();
    EXPECT_EQ(car.materials[0], house);

    // Paint with the clean switch: clean first, then the fade from the kept colour.
    Car& fresh = makeCar();
    fresh.ChangeColor(kGreen, true);
    EXPECT_TRUE(fresh.isCarClean);
    EXPECT_EQ(fresh.materials[0]->getColor(Car::GLB_COLOR_2), kGreen);
}

TEST_F(LooksTest, BrakeLightFollowsTheFingerAndModelsWithoutOneIgnoreIt) {
    Car& car = makeCar();
    car.TurnCarBackLight(true);
    EXPECT_EQ(car.carBackLightMat->getColor(Car::EMIT_COLOR), car.onBackLightColor);
    car.TurnCarBackLight(false);
    EXPECT_EQ(car.carBackLightMat->getColor(Car::EMIT_COLOR), car.offBackLightColor);

    // Cleaning repaints the light as the finger on the run's touch surface has it.
    touch::makeSurface(e);
    touch::Finger finger{e};
    // A frame passes so that the touch surface has taken in the finger before the car asks about
    // it.
    e.runFrames(1);
    car.SwitchToClean();
    EXPECT_EQ(car.carBackLightMat->getColor(Car::EMIT_COLOR), car.onBackLightColor) << "finger up: braking";
    finger.down();
    e.runFrames(1);
    // A second car is needed: the first has its clean flag set, and another SwitchToClean on it
    // would do nothing.
    Car& second = makeCar();
    second.SwitchToClean();
    EXPECT_EQ(second.carBackLightMat->getColor(Car::EMIT_COLOR), second.offBackLightColor) << "finger down: driving";

    // This car is built without a back light, so its light material is null; both calls must get
    // through and the clean switch must still take effect.
    Car& dark = makeCar(CarType::Bike, false);
    EXPECT_FALSE(dark.carBackLightMat);
    dark.TurnCarBackLight(true);
    dark.SwitchToClean();
    EXPECT_TRUE(dark.isCarClean);
}

TEST_F(LooksTest, DirtFadesGloballyUnlessTheCarGlitters) {
    Car& car = makeCar();
    // SetDirt is static and works on the current car, so cur has to be set first.
    Car::cur = &car;
    Car::SetDirt(true);
    EXPECT_TRUE(car.isDirty);
    seconds(0.46);
    EXPECT_GT(dirt(), -0.02f);
    EXPECT_LT(dirt(), 0.48f);
    seconds(0.5);
    EXPECT_NEAR(dirt(), 0.482f, 1e-6f);
    Car::SetDirt(false);
    seconds(1.0);
    EXPECT_NEAR(dirt(), -0.024f, 1e-6f);
    EXPECT_FALSE(car.isDirty);

    car.TwinkleTwinkleLittleStar();
    EXPECT_FLOAT_EQ(car.materials[0]->getFloat(Car::KEY), 1.0f);
    EXPECT_FLOAT_EQ(car.materials[1]->getFloat(Car::KEY), 1.0f);
    // With the glitter on, the request is dropped whole: the level stays at clean and isDirty
    // stays false.
    Car::SetDirt(true);
    seconds(1.0);
    EXPECT_NEAR(dirt(), -0.024f, 1e-6f);
    EXPECT_FALSE(car.isDirty);

    // A new car's own look makes the world clean again, mid-fade included.
    car.isTwinkle = false;
    Car::SetDirt(true);
    seconds(0.3);
    makeCar();
    // The wait outlasts the rest of the interrupted fade, so if it still ran, the level would end
    // at 0.482.
    seconds(1.0);
    EXPECT_NEAR(dirt(), -0.024f, 1e-6f);
}

TEST_F(LooksTest, DecalTrailsDecorationsAndGarageOverlays) {
    auto tex = std::make_shared<rs::Texture>();
    // The decal images content registers by the decal's name.
    auto third = std::make_shared<rs::Image>(2, 2);
    e.system<GameContent>().assets().add<rs::Image>("Decal_3", third);
    Car& car = makeCar();
    car.SetDecal(DecalType::Decal_3);
    ASSERT_TRUE(car.materials[0]->getTexture(Variables::DECAL));
    EXPECT_EQ(car.materials[0]->getTexture(Variables::DECAL)->image(), third);
    // Only the main paint takes a decal; the second material does not even get the property.
    EXPECT_FALSE(car.materials[1]->hasProperty(Variables::DECAL));
    Car& other = makeCar();
    other.SetDecal(DecalType::Decal_3);
    EXPECT_EQ(other.materials[0]->getTexture(Variables::DECAL), car.materials[0]->getTexture(Variables::DECAL))
        << "one texture per image, shared by every car";
    other.SetDecal(DecalType::Decal_2);
    ASSERT_TRUE(other.materials[0]->getTexture(Variables::DECAL));
    EXPECT_EQ(other.materials[0]->getTexture(Variables::DECAL)->image(),
              e.system<GameContent>().assets().find<rs::Image>("Decal_2"))
        << "each decal its own image";

    EXPECT_TRUE(car.carTrailObjects[0]->activeSelf());
    auto& trail = car.carTrailObjects[0]->addComponent<rs::TrailRenderer>();
    car.ResetCarTrail();
    EXPECT_EQ(trail.pointCount(), 0);
    car.EnableCarTrail(false);
    EXPECT_FALSE(car.carTrailObjects[0]->activeSelf());

    car.SetRainbowTrail(false);
    EXPECT_FALSE(car.backRainbowObject->activeSelf());
    car.SetBackRainBowOnly(true);
    EXPECT_TRUE(car.backRainbowObject->activeSelf());
    car.SetCrown(false);
    EXPECT_FALSE(car.crownObject->activeSelf());

    rs::GameObject& brush = node("Brush", car.gameObject());
    shape(brush, "Unlit");
    // Both fields are set before the car's first frame, because its start is what hides the brush.
    car.needToBrushObject = &brush;
    car.needToBrushRend = &brush;
    seconds(cartest::kFrame);
    EXPECT_FALSE(brush.activeSelf());  // hidden when the car starts
    // Setup shows the brush again and puts the given texture on it; the check compares the
    // pointer, not the picture.
    car.Setup(tex, false);
    EXPECT_TRUE(brush.activeSelf());
    EXPECT_EQ(brush.getComponent<rs::MeshRenderer>()->material(0)->getTexture(Variables::MAIN_TEX), tex);
}

TEST_F(LooksTest, CharacterStageShowsOneModelAndHidesForTheReload) {
    rs::GameObject& stage = e.createGameObject("Stage");
    std::vector<rs::Ref<rs::GameObject>> models;
    for (int i = 0; i < 3; ++i) models.emplace_back(&node("Model" + std::to_string(i), stage));
    auto& iconic = stage.addComponent<ModelIconic>();
    iconic.models = models;
    EXPECT_EQ(ModelIconic::cur.get(), &iconic);
    // Adding the component is enough to register it as cur and to switch the stage off; Enable
    // brings it back.
    EXPECT_FALSE(stage.activeSelf());
    iconic.Enable(true);
    EXPECT_TRUE(stage.activeSelf());
    EXPECT_TRUE(models[0]->activeSelf());  // no save record: the first character
    EXPECT_FALSE(models[2]->activeSelf());
    iconic.Hide();
    EXPECT_FALSE(stage.activeSelf());
}

}  // namespace
