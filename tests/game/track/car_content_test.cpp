/*
 * Loads the shipped content through GameContent and checks that car prefabs, part prefabs and the
 * part catalogue agree with each other. The registry gives the prefab names, content.instantiate
 * builds each one, and CartPartSO::ins answers lookups from a part type to its part, its holder
 * and its placement on a car. Catalogue lookups work only after a test has instantiated
 * "CartPartSO", so the tests that need them do that first. The first test looks at bare cars, the
 * second at parts and catalogue rows, and the third mounts parts on each car.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Engine.h"
#include "game/car/Car.h"
#include "game/car/CartPartSO.h"
#include "game/car/PartHolder.h"
#include "game/car/VehiclePart.h"
#include "game/core/GameContent.h"

namespace {

// The shipped car models, parts and catalogue, instantiated as the game does.
class ShippedCars : public ::testing::Test {
protected:
    void SetUp() override { content.load(GameContent::defaultFolder()); }
    // The catalogue pointer is static and would outlive the fixture. It is reset here, while the
    // engine member still exists, so the next test starts without a catalogue.
    void TearDown() override { CartPartSO::ins.reset(); }

    rs::Engine e;
    // Must stay declared after e, because members are initialised in declaration order and this
    // reference comes out of the engine.
    GameContent& content = e.system<GameContent>();
};

// Uses EXPECT rather than ASSERT, so one wrong count or empty reference is reported with its index
// and the remaining nodes are still checked.
void expectNodes(const std::vector<rs::Ref<rs::GameObject>>& list, size_t count, const char* what) {
    EXPECT_EQ(list.size(), count) << what;
    for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(list[i]) << what << "[" << i << "]";
}

TEST_F(ShippedCars, EveryModelHasTheNodeTreeTheCarNeeds) {
    const auto& cars = content.registry().cars;
    ASSERT_EQ(cars.size(), enumNames(CarType{}).size());
    ASSERT_EQ(content.registry().carStartValues.size(), cars.size());
    // The index doubles as the expected CarType value, which is why the list sizes are asserted
    // before the loop.
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i]);
        Car* car = content.instantiate(cars[i]).getComponent<Car>();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(static_cast<size_t>(car->carType), i) << "the registry lists cars by CarType";
        for (const rs::Ref<rs::GameObject>* n : {&car->bodyTrans, &car->rootBodyPos, &car->rotatePivot,
                                                 &car->carBackLightRend, &car->megaJumpStuff, &car->backRainbowObject,
                                                 &car->twinkleObject, &car->crownObject, &car->camBrushRestTrans,
                                                 &car->camGlassCleanRestTrans, &car->camStickerRest,
                                                 &car->needToBrushObject, &car->needToBrushRend, &car->glassObject,
                                                 &car->glassRend, &car->stickerRend})
            EXPECT_TRUE(*n);
        expectNodes(car->tireRootTransList, 4, "tireRootTransList");
        EXPECT_EQ(car->isRightTire.size(), 4u);
        expectNodes(car->pivotPair, 12, "pivotPair");
        expectNodes(car->carRootSpringTransList, 4, "carRootSpringTransList");
        EXPECT_GE(car->tireTransList.size(), 2u);
        EXPECT_FALSE(car->rend.empty());
        EXPECT_EQ(car->rend.size(), car->matIndex.size());
        // One material per renderer, counting main and sub renderers together: 3 in rend and 2 in
        // subRend would need 5 materials.
        EXPECT_EQ(car->materials.size(), car->rend.size() + car->subRend.size());
        EXPECT_TRUE(car->isCarBackLight);
        ASSERT_NE(car->carBackLightMat, nullptr);
        EXPECT_EQ(car->carTrailObjects.size(), 2u);
        // Wheel pivots stand on the ground and the spinning roots sit above them.
        for (size_t k = 0; k < car->tireTransList.size(); ++k)
            EXPECT_NEAR(car->tireTransList[k]->transform().position().y, 0.0f, 1e-4f);
        EXPECT_GT(car->tireRootTransList[0]->transform().position().y, 0.2f);
        // The body sits above the origin, so the size values have a height to scale.
        EXPECT_GT(car->defaultHeight, 0.2f);
        EXPECT_FALSE(car->crownObject->activeSelf());
        EXPECT_FALSE(car->needToBrushObject->activeInHierarchy());
        // Removes the car at once, so the next model is built in a scene without it.
        e.destroyImmediate(car->gameObject());
    }
}

TEST_F(ShippedCars, EveryPartTypeHasAPartAHolderAndAPlacementOnEveryModel) {
    content.instantiate("CartPartSO");
    ASSERT_TRUE(CartPartSO::ins);
    const CartPartSO& cat = *CartPartSO::ins;
    constexpr int kParts = 180;
    ASSERT_EQ(cat.vehiclePartList.size(), size_t{kParts});
    ASSERT_EQ(cat.partHolderList.size(), size_t{kParts});
    // Each part type needs one row per car model, so 180 types times 7 models gives 1260 rows.
    ASSERT_EQ(cat.carPartDetailList.size(), size_t{kParts} * 7);
    // Collects the (car, part) pairs seen so far. insert() reports false for a pair already
    // present, so with the row count fixed at 1260 a duplicate would also mean that some other
    // combination has no row.
    std::set<std::pair<int, int>> pairs;
    for (const CarPartDetail& d : cat.carPartDetailList) {
        EXPECT_TRUE(pairs.insert({static_cast<int>(d.carType), static_cast<int>(d.vehiclePartType)}).second)
            << d.ToString() << " is listed twice";
        EXPECT_GT(d.localScale.x, 0.0f) << d.ToString();
    }
    int tires = 0, guns = 0;
    for (int n = 0; n < kParts; ++n) {
        const auto type = static_cast<VehiclePartType>(n);
        SCOPED_TRACE("Part_" + std::to_string(n + 1));
        // The holder and the loose part are two separate prefabs for the same type. Both must
        // carry the type they were looked up by, or a gate would show one part and give another.
        rs::GameObject& holder = content.instantiate(CartPartSO::GetPartHolder(type));
        PartHolder* h = holder.getComponent<PartHolder>();
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(h->vehiclePart);
        EXPECT_EQ(h->vehiclePart->vehiclePartType, type);
        VehiclePart* part = content.instantiate(CartPartSO::GetPart(type)).getComponent<VehiclePart>();
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->vehiclePartType, type);
        EXPECT_TRUE(part->rend);
        EXPECT_NE(part->material, nullptr);
        // The bool adds 0 or 1, so this counts the tire parts.
        tires += part->isTirePart;
        if (part->isGun) {
            ++guns;
            EXPECT_FALSE(part->gunRoots.empty());
            for (const auto& root : part->gunRoots) EXPECT_TRUE(root);
        }
        e.destroyImmediate(holder);
        e.destroyImmediate(part->gameObject());
    }
    EXPECT_GE(tires, 8);
    EXPECT_GE(guns, 8);
    EXPECT_FALSE(cat.zombieInteractablePartList.empty());
}

TEST_F(ShippedCars, EveryModelTakesEveryKindOfPart) {
    content.instantiate("CartPartSO");
    for (size_t i = 0; i < content.registry().cars.size(); ++i) {
        SCOPED_TRACE(content.registry().cars[i]);
        Car* car = content.instantiate(content.registry().cars[i]).getComponent<Car>();
        ASSERT_NE(car, nullptr);
        // One part of each of the first 18 types: every kind of part, tires included.
        for (int n = 0; n < 18; ++n) {
            const auto type = static_cast<VehiclePartType>(n);
            VehiclePart* part = content.instantiate(CartPartSO::GetPart(type)).getComponent<VehiclePart>();
            // The placement depends on both the part type and the car model, and has to be fetched
            // before InstaLock puts the part on the car.
            part->FetchData(CartPartSO::GetCarPartDetail(type, car->carType));
            part->InstaLock(*car);
        }
        e.runFrames(2);
        // The horns (Part_18) take the bumper's (Part_2) front slot; everything else counts.
        EXPECT_EQ(car->CurrentParts().size(), 17u);
        // 18 parts go on and one is displaced, which leaves 17. This line pins down that the
        // missing one is Part_2, and not some other part that happened to lose its slot.
        EXPECT_EQ(std::count(car->CurrentParts().begin(), car->CurrentParts().end(), VehiclePartType::Part_2), 0);
        for (const auto& root : car->tireRootTransList) ASSERT_TRUE(root);
        e.destroyImmediate(car->gameObject());
    }
}

}  // namespace
