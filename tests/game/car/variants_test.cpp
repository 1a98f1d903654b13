/*
 * Builds vehicles and parts from the shipped content in a fresh engine for each test, then checks
 * where wheels, caps, chain wheels and tails end up after a swap, a turn or a pause. The fixture
 * loads the content and the part table first, since parts are looked up through the static
 * CartPartSO::GetPart. Tests that fit a part first point the static Car::cur at their own vehicle.
 * Swaps and attachments play out over frames, so a test runs one frame to let the vehicle start,
 * makes its call, and runs a second or two more before reading the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "game/car/CarVariants.h"
#include "game/car/CartPartSO.h"
#include "game/core/GameContent.h"
#include "game/core/Variables.h"

namespace {

// Turns seconds into frame counts, so it has to match the step that runFrames takes for a wait to
// last as long as it says.
constexpr double kVariantFrame = 1.0 / 60.0;

// The shipped models and parts, made as the game makes them.
class Variants : public ::testing::Test {
protected:
    // The load comes first because instantiate finds templates by name in what was loaded.
    // CartPartSO is made here, before a test body asks GetPart for a part.
    void SetUp() override {
        content.load(GameContent::defaultFolder());
        content.instantiate("CartPartSO");
    }
    // Both references are static and outlive the fixture, while the engine that owns their objects
    // is a member and goes right after this. Without the resets the next test would start with a
    // vehicle and a part table from a destroyed engine.
    void TearDown() override {
        Car::cur.reset();
        CartPartSO::ins.reset();
    }
    // A tire set of four copies of a tire part, as a tire pickup hands it over.
    std::vector<rs::Ref<rs::GameObject>> tireSet(VehiclePartType type) {
        // The four are separate objects that no vehicle holds yet, so a test can tell by identity
        // which of them was fitted where.
        std::vector<rs::Ref<rs::GameObject>> set;
        for (int i = 0; i < 4; ++i) set.emplace_back(&content.instantiate(CartPartSO::GetPart(type)));
        return set;
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 2.0 s gives 120.5 and so 120 frames,
    // even if the division lands slightly below 120.
    void seconds(double s) { e.runFrames(static_cast<int>(s / kVariantFrame + 0.5)); }

    // Has to stay above content, whose initializer asks this engine for its system; members are
    // constructed in the order they are declared.
    rs::Engine e;
    GameContent& content = e.system<GameContent>();
};

}  // namespace

namespace {

TEST_F(Variants, TheShippedVariantsAreTheirOwnClasses) {
    EXPECT_NE(content.instantiate("Bike").getComponent<Bike>(), nullptr);
    EXPECT_NE(content.instantiate("Lamboghini").getComponent<Lamboghini>(), nullptr);
    EXPECT_NE(content.instantiate("OptimusPrime").getComponent<OptimusPrime>(), nullptr);
    // Both chain wheel parts share one class; vehiclePartType is what tells them apart when they
    // are fitted.
    for (VehiclePartType t : {VehiclePartType::Part_128, VehiclePartType::Part_129})
        EXPECT_NE(content.instantiate(CartPartSO::GetPart(t)).getComponent<LamboghiniChainWheel>(), nullptr);
}

TEST_F(Variants, ABikeGivenATireSetKeepsTwoAndHidesTheOtherTwoAtOnce) {
    Bike* bike = content.instantiate("Bike").getComponent<Bike>();
    ASSERT_NE(bike, nullptr);
    Car::cur = rs::Ref<Car>(bike);
    e.runFrames(1);
    const VehiclePartType tire = VehiclePartType::Part_10;  // a tire set
    auto set = tireSet(tire);
    bike->ReplaceTire(set);
    // No frame has run since ReplaceTire, so the spare wheels must be hidden inside the call
    // itself and not at the end of an animation.
    EXPECT_FALSE(set[2]->activeSelf()) << "hidden at once";
    EXPECT_FALSE(set[3]->activeSelf());
    seconds(2.0);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(bike->tireRootTransList[i], set[i]) << "wheel " << i << " is the new one";
        EXPECT_TRUE(set[i]->activeInHierarchy());
        // Only the size counts here: a wheel mirrored with a scale of -1 passes as well.
        EXPECT_NEAR(std::abs(set[i]->transform().localScale().x), 1.0f, 1e-4f) << "no model multiplier";
    }
    EXPECT_EQ(bike->curTirePart, tire);
}

TEST_F(Variants, TheBikeSteersWithItsHandlebarAndTheFrontWheelFollows) {
    Bike* bike = content.instantiate("Bike").getComponent<Bike>();
    ASSERT_NE(bike, nullptr);
    e.runFrames(1);
    // RotateCar is called before each of 30 frames, half a second of steady steering, so that the
    // yaw has time to build up.
    for (int i = 0; i < 30; ++i) {
        bike->RotateCar(1.0f, 0.0f);
        e.runFrames(1);
    }
    const float yaw = bike->curCarAngle;
    EXPECT_GT(yaw, 1.0f);
    const rs::Transform& handle = bike->bikeHandle->transform();
    EXPECT_GT(handle.localEulerAngles().y, 1.0f) << "the bar turns beyond the body";
    const rs::Quat front = bike->bikeFrontTrans->transform().rotation(), bar = handle.rotation();
    // A quaternion and its negative describe the same rotation, so equal turns give a dot product
    // of 1 or -1, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(front, bar)), 1.0f, 1e-4f) << "the front wheel assembly takes the bar's turn";
    EXPECT_NEAR(bike->bikeFrontTrans->transform().position().y, 0.0f, 1e-4f) << "on the ground";
}

TEST_F(Variants, AFrontWheelCapRidesTheHandlebarAndTurnsWithIt) {
    Bike* bike = content.instantiate("Bike").getComponent<Bike>();
    Car::cur = rs::Ref<Car>(bike);
    e.runFrames(1);
    struct Case {
        const char* what;
        bool animated;
        size_t wantParts;  // a pick-up counts the part; an instant lock does not count it again
    };
    // Both caps go on the same bike and the first is not taken off, so the 1 expected in the
    // second round is the first cap's entry. An instant lock that counted its part would make it
    // 2.
    for (const Case& c : {Case{"picked up", true, 1}, Case{"locked at once", false, 1}}) {
        rs::GameObject& o = e.createGameObject("Cap");
        BikeFrontWheelCap& cap = o.addComponent<BikeFrontWheelCap>();
        CarPartDetail d;
        d.localPosition = {0, 0.1f, 0.2f};
        cap.FetchData(d);
        c.animated ? cap.AttachToCar() : cap.InstaLock(*bike);
        seconds(1.5);
        EXPECT_EQ(o.transform().parent(), &bike->bikeHandle->transform()) << c.what;
        EXPECT_NEAR(glm::distance(o.transform().localPosition(), d.localPosition), 0.0f, 1e-3f) << c.what;
        EXPECT_EQ(bike->CurrentParts().size(), c.wantParts) << c.what;
    }
}

TEST_F(Variants, EitherChainWheelFitsBothOnTheirOwnRearWheels) {
    for (VehiclePartType picked : {VehiclePartType::Part_128, VehiclePartType::Part_129}) {
        Lamboghini* car = content.instantiate("Lamboghini").getComponent<Lamboghini>();
        ASSERT_NE(car, nullptr);
        Car::cur = rs::Ref<Car>(car);
        e.runFrames(1);
        // Looked up before the attachment, so the checks below refer to the car's original rear
        // wheels whatever happens to the list.
        rs::GameObject* rear2 = car->tireRootTransList[2].get();
        rs::GameObject* rear3 = car->tireRootTransList[3].get();
        auto* wheel = content.instantiate(CartPartSO::GetPart(picked)).getComponent<LamboghiniChainWheel>();
        ASSERT_NE(wheel, nullptr);
        e.runFrames(1);
        wheel->AttachToCar();
        seconds(2.0);
        ASSERT_TRUE(car->isChainWheel);
        // Only one chain wheel was attached, so the second entry shows that its counterpart was
        // fetched along with it.
        ASSERT_EQ(car->chainWheel.size(), 2u);
        EXPECT_EQ(car->chainWheel[0].get(), wheel) << "the picked one first";
        for (const auto& c : car->chainWheel) {
            ASSERT_TRUE(c);
            // The place follows from the part type and not from the order in the list: if Part_128
            // is picked, it is entry 0 and sits on wheel 3, while Part_129 is entry 1 and sits on
            // wheel 2.
            rs::GameObject* place = c->vehiclePartType == VehiclePartType::Part_129 ? rear2 : rear3;
            EXPECT_EQ(c->transform().parent(), place->transform().parent()) << "Part_129 on wheel 2, Part_128 on 3";
            EXPECT_NEAR(glm::distance(c->transform().position(), place->transform().position()), 0.0f, 1e-3f);
        }
        EXPECT_NE(car->chainWheel[0]->vehiclePartType, car->chainWheel[1]->vehiclePartType) << "a pair";
        EXPECT_FALSE(rear2->activeSelf()) << "the rear wheels are gone";
        EXPECT_FALSE(rear3->activeSelf());
        EXPECT_TRUE(car->CurrentParts().empty()) << "chain wheels are not counted as parts";
        e.destroyImmediate(car->gameObject());
    }
}

TEST_F(Variants, PausingAChainWheelCarStopsTheTracksAndTheFrontWheels) {
    Lamboghini* car = content.instantiate("Lamboghini").getComponent<Lamboghini>();
    Car::cur = rs::Ref<Car>(car);
    e.runFrames(1);
    auto* wheel = content.instantiate(CartPartSO::GetPart(VehiclePartType::Part_128)).getComponent<LamboghiniChainWheel>();
    e.runFrames(1);
    wheel->AttachToCar();
    seconds(2.0);
    struct Case {
        const char* what;
        std::function<void()> act;
        double wantSpin;
        float wantScroll;
    };
    // The cases run in order on one car: "running" has to bring back the speed that "paused" took
    // away. The wanted scroll comes from the picked wheel's defaultSpeed and is checked on both
    // chain wheels, so the two must share that speed.
    const Case cases[] = {
        {"paused", [&] { car->PauseTire(true); }, 0.0, 0.0f},
        {"running", [&] { car->PauseTire(false); }, 1.0, wheel->defaultSpeed},
        {"braking half way", [&] { car->SetTireSpeed(0.5f); }, 0.5, wheel->defaultSpeed * 0.5f},
    };
    for (const Case& c : cases) {
        c.act();
        // Only tweens 0 and 1 are read, the front wheels; the rear ones have been replaced by the
        // chain wheels.
        for (size_t i = 0; i < 2; ++i) EXPECT_DOUBLE_EQ(car->tireTweenList[i].timeScale(), c.wantSpin) << c.what;
        for (const auto& chain : car->chainWheel) {
            EXPECT_FLOAT_EQ(chain->ScrollSpeed(), c.wantScroll) << c.what << ": the track scroll";
            ASSERT_FALSE(chain->miniWheelTweenList.empty());
            for (const rs::Tween& t : chain->miniWheelTweenList) EXPECT_DOUBLE_EQ(t.timeScale(), c.wantSpin) << c.what;
        }
    }
}

TEST_F(Variants, TheTailSwingsAgainstTheYawByAThird) {
    OptimusPrime* truck = content.instantiate("OptimusPrime").getComponent<OptimusPrime>();
    ASSERT_NE(truck, nullptr);
    ASSERT_TRUE(truck->tailPivotTrans);
    e.runFrames(1);
    // The second side starts from the yaw that the first one left, so the tail is also checked
    // after the steering reverses.
    for (float side : {1.0f, -1.5f}) {
        for (int i = 0; i < 20; ++i) {
            truck->RotateCar(side, 0.0f);
            e.runFrames(1);
        }
        // Near zero yaw a tail that did not move would pass the check below, so a clear angle is
        // demanded first.
        ASSERT_GT(std::abs(truck->curCarAngle), 1.0f);
        const float swing = truck->tailPivotTrans->transform().localEulerAngles().y;
        const float want = -0.32f * truck->curCarAngle;
        // The angle may be read back a full turn away: a yaw of 10 wants -3.2, which can come back
        // as 356.8. The difference of 360 has a remainder of 0.
        EXPECT_NEAR(std::remainder(swing - want, 360.0f), 0.0f, 1e-3f) << "steering to " << side;
    }
}

TEST_F(Variants, TheShippedTailTruckTowsALinkedTailThatSwapsWheelsWithIt) {
    OptimusPrime* truck = content.instantiate("OptimusPrime").getComponent<OptimusPrime>();
    Car::cur = rs::Ref<Car>(truck);
    e.runFrames(1);
    ASSERT_TRUE(truck->isTailAvailable) << "the tail is linked when the truck starts";
    OptimusTailPart& tail = *truck->optimusTailPart;
    ASSERT_EQ(tail.tireRootTransList.size(), 4u);
    // A copy of the list, so the old wheels can still be inspected once the tail's own list holds
    // the new ones.
    const std::vector<rs::Ref<rs::GameObject>> oldTailWheels = tail.tireRootTransList;
    auto set = tireSet(VehiclePartType::Part_10);
    truck->ReplaceTire(set);
    seconds(2.0);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(truck->tireRootTransList[i], set[i]);
        EXPECT_NE(tail.tireRootTransList[i], oldTailWheels[i]) << "tail wheel " << i << " is a new copy";
        EXPECT_FALSE(oldTailWheels[i]->activeSelf()) << "the old tail wheel shrank away";
        EXPECT_NEAR(std::abs(tail.tireRootTransList[i]->transform().localScale().x), 1.0f, 1e-4f);
        EXPECT_DOUBLE_EQ(tail.tireTweenList[i].timeScale(), 1.0) << "and spins";
    }
}

TEST_F(Variants, AnUnlinkedTailTruckSwapsOnlyItsOwnFourWheels) {
    OptimusPrime* truck = content.instantiate("OptimusPrime").getComponent<OptimusPrime>();
    Car::cur = rs::Ref<Car>(truck);
    // Cleared before the first frame because the tail is linked when the truck starts; later would
    // be too late.
    truck->tailPivotTrans = {};  // a truck without its tail
    e.runFrames(1);
    EXPECT_FALSE(truck->isTailAvailable);
    // Counted before the set is made, so the four tires of the set are the whole rise. Copies for
    // a tail would make it eight.
    const size_t before = e.findObjectsOfType<VehiclePart>(true).size();
    auto set = tireSet(VehiclePartType::Part_10);
    truck->ReplaceTire(set);
    seconds(2.0);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(truck->tireRootTransList[i], set[i]);
    EXPECT_EQ(e.findObjectsOfType<VehiclePart>(true).size(), before + 4) << "no copies for a tail";
}

}  // namespace
