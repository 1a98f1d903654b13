/*
 * Follows a car part from its pick-up to its place on a car, with small cars and parts built in
 * code. AttachToCar finds its target through Car::cur, or for a rival part through the map's
 * opponentCar, while InstaLock is handed the car. A body part is parented to the body and moved to
 * the placement in its data; a tire instead becomes a list of four wheels that the car receives.
 * Where the move is animated, the tests step time past the end of a stage before they check it.
 */
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "game/runner/MapSoloQueue.h"
#include "game/car/PartHolder.h"

namespace {

using cartest::CarFixture;
using cartest::CountingCar;
using cartest::expectVec;
using rs::Vec3;
using V = VehiclePartType;

// Records the tire lists handed to it instead of swapping.
class TireListCar : public Car {
public:
    // Each call adds one list, so the outer size is the number of calls. The overrides leave the
    // wheels untouched, which lets a test see them exactly as the part handed them over.
    std::vector<std::vector<rs::Ref<rs::GameObject>>> replaced, insta;
    void ReplaceTire(const std::vector<rs::Ref<rs::GameObject>>& list) override { replaced.push_back(list); }
    void InstaTire(const std::vector<rs::Ref<rs::GameObject>>& list) override { insta.push_back(list); }
};

class VehiclePartTest : public CarFixture {};

TEST_F(VehiclePartTest, CreationTakesAnOwnMaterialAndTheMeshCentre) {
    // Awake calls are held back while the batch exists. The part can so be given its rend first,
    // and deleting the batch lets it awake and take its material and mesh centre from that model.
    rs::Engine::AwakeBatch* batch = new rs::Engine::AwakeBatch(e);
    rs::GameObject& root = e.createGameObject("Part");
    VehiclePart& part = root.addComponent<VehiclePart>();
    rs::GameObject& model = node("Model", root, {0, 0.5f, 0.25f});
    shape(model).size = {1, 1, 1};
    part.rend = &model;
    delete batch;
    ASSERT_TRUE(part.material);
    expectVec(part.offsetToRoot, {0, 0.5f, 0.25f});
    EXPECT_FLOAT_EQ(part.material->getFloat(VehiclePart::SHINY), 0.0f);
    seconds(cartest::kFrame);
    part.Flashy();
    EXPECT_EQ(model.getComponent<rs::MeshRenderer>()->sharedMaterial(0), part.material);
    // The shine goes from 0 up to 1 and back. A third of a second in it is near the peak, hence
    // the wide tolerance, and 0.94 seconds in it is exactly 0 again.
    seconds(0.34);
    EXPECT_NEAR(part.material->getFloat(VehiclePart::SHINY), 1.0f, 0.05f);
    seconds(0.6);
    EXPECT_FLOAT_EQ(part.material->getFloat(VehiclePart::SHINY), 0.0f);
}

TEST_F(VehiclePartTest, BlinkFliesTheHolderToTheShowcaseThenThePartOntoTheBody) {
    effectsPool();
    rs::GameObject& anchor = cameraRig({0, 6, -4});
    auto& car = makeCar<CountingCar<>>();
    Car::cur = &car;
    rs::GameObject& holderObject = e.createGameObject("Holder");
    holderObject.transform().setPosition({0, 1, 30});
    // A scale other than 1 makes the check below meaningful: the flight has to bring the holder to
    // scale 1 as well as to the anchor.
    holderObject.transform().setLocalScale(Vec3(2));
    auto& holder = holderObject.addComponent<PartHolder>();
    VehiclePart& part = makePart(V::Part_12, CarCategory::Front_1);
    part.transform().setParent(&holderObject.transform(), false);
    part.transform().setLocalPosition({0, 0, 0});
    holder.vehiclePart = &part;

    part.AttachToCar();
    EXPECT_EQ(holderObject.transform().parent(), &anchor.transform());
    EXPECT_EQ(car.CurrentParts(), std::vector<V>{V::Part_12});  // counted at pick-up
    // Ends the first stage only. The holder has arrived and the part already belongs to the body,
    // but the car has not reacted, because the part has yet to land.
    seconds(0.55);
    expectVec(holderObject.transform().localPosition(), {0, 0, 0});
    expectVec(holderObject.transform().localScale(), {1, 1, 1});
    EXPECT_EQ(part.transform().parent(), &car.bodyTrans->transform());
    EXPECT_EQ(car.reactions, 0);
    seconds(0.7);
    const CarPartDetail d = part.Cpd();
    expectVec(part.transform().localPosition(), d.localPosition);
    expectVec(part.transform().localScale(), d.localScale);
    EXPECT_NEAR(part.transform().localEulerAngles().y, 90.0f, 0.05f);
    EXPECT_EQ(car.reactions, 1);
    ASSERT_EQ(flares().size(), 1u) << "one flare where the part lands";
    // Where the part landed, before the body's bounce moved it.
    expectVec(flares()[0], Vec3(0, 0.5f, 0.3f) + d.localPosition + part.offsetToRoot * car.GetBodyMul());
    EXPECT_EQ(holderObject.transform().childCount(), 0);  // left behind, empty
}

TEST_F(VehiclePartTest, APartWithoutDataLandsAtTheBodysOrigin) {
    Car& car = makeCar();
    Car::cur = &car;
    VehiclePart& part = makePart(V::Part_3, CarCategory::Back);
    // Without data the part falls back to zero position, scale 1 and category None, and still has
    // to be parented to the body.
    part.data.reset();
    part.AttachToCar();  // no holder, no showcase: straight onto the body
    seconds(0.7);
    EXPECT_EQ(part.transform().parent(), &car.bodyTrans->transform());
    expectVec(part.transform().localPosition(), {0, 0, 0});
    expectVec(part.transform().localScale(), {1, 1, 1});
    EXPECT_EQ(part.Cpd().carCategory, CarCategory::None);
}

TEST_F(VehiclePartTest, TirePickUpsHandTheCarFourWheelsThePickedOneFirst) {
    auto& car = makeCar<TireListCar>();
    Car::cur = &car;
    rs::GameObject& gate = e.createGameObject("Gate");
    VehiclePart& tire = makePart(V::Part_60, CarCategory::None, true);
    tire.transform().setParent(&gate.transform(), true);
    tire.AttachToCar();
    ASSERT_EQ(car.replaced.size(), 1u);
    // A reference into the recorder: it stays valid because the lock further down is recorded in
    // insta and not in replaced.
    const auto& list = car.replaced[0];
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].get(), &tire.gameObject());
    EXPECT_EQ(tire.transform().parent(), nullptr);  // detached from the gate
    for (size_t i = 1; i < 4; ++i) {
        ASSERT_TRUE(list[i]);
        EXPECT_NE(list[i].get(), list[0].get());
        // The three copies are parked far behind the origin until a car places them, which this
        // recording car never does.
        expectVec(list[i]->transform().position(), {0, 0, -100});
        EXPECT_EQ(list[i]->getComponent<VehiclePart>()->vehiclePartType, V::Part_60);
    }
    EXPECT_EQ(car.CurrentParts(), std::vector<V>{V::Part_60});

    VehiclePart& locked = makePart(V::Part_61, CarCategory::None, true);
    locked.transform().setParent(&gate.transform(), true);
    locked.InstaLock(car);
    ASSERT_EQ(car.insta.size(), 1u);
    EXPECT_EQ(car.insta[0].size(), 4u);
    EXPECT_EQ(car.insta[0][0].get(), &locked.gameObject());
    // The instant lock leaves the parent to the car's InstaTire, unlike the pick-up above, which
    // clears it before handing over the list.
    EXPECT_EQ(locked.transform().parent(), &gate.transform());  // not detached first
}

TEST_F(VehiclePartTest, RivalPartsGoToTheOpponentOnly) {
    Car& player = makeCar();
    Car& rival = makeCar();
    Car::cur = &player;
    VehiclePart& part = makePart(V::Part_20, CarCategory::Mid);
    part.isRIvalPArt = true;
    // The player's car is current here, yet a rival part must not fall back to it. The failed
    // attempt also must not use the part up, since the same part is attached again below.
    part.AttachToCar();  // no solo-queue map: nothing happens
    EXPECT_TRUE(player.CurrentParts().empty());

    rs::GameObject& duel = e.createGameObject("Map");
    duel.addComponent<MapSoloQueue>().opponentCar = &rival;
    part.AttachToCar();
    EXPECT_TRUE(player.CurrentParts().empty());
    EXPECT_EQ(rival.CurrentParts(), std::vector<V>{V::Part_20});
    EXPECT_EQ(part.transform().parent(), &rival.bodyTrans->transform());
    // No time has been stepped since AttachToCar, so a rival part is in place at once, without the
    // flight a player's part makes.
    expectVec(part.transform().localPosition(), part.Cpd().localPosition);
}

TEST_F(VehiclePartTest, AnUnknownCarLeavesThePickUpAlone) {
    Car::cur.reset();
    VehiclePart& part = makePart(V::Part_21, CarCategory::Mid);
    const Vec3 before = part.transform().position();
    part.AttachToCar();
    // Time has to pass before the comparison, or a flight that had wrongly begun would not show
    // yet.
    seconds(1.5);
    expectVec(part.transform().position(), before);
}

}  // namespace
