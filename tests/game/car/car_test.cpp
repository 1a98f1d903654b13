/*
 * Checks how a Car keeps its part lists, turns its body and tire values into scales and positions,
 * steers, reacts to landing parts and swaps wheels. Each test builds its car with CarFixture,
 * calls the car's methods directly and runs frames where a tween has to progress. Values are
 * measured against a base of 500, which stands for scale 1. Expected numbers are worked out from
 * the fixture's layout, with wheels 0.8 to either side of the axles and the body at (0, 0.5, 0.3).
 */
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "game/car/Sedan.h"

namespace {

using cartest::CarFixture;
using cartest::CountingCar;
using cartest::expectVec;
using cartest::kFrame;
using rs::Vec3;
using V = VehiclePartType;

class CarTest : public CarFixture {};

TEST_F(CarTest, CategoryClashesReplaceOnlyTheBookkeeping) {
    Car& car = makeCar();
    VehiclePart& front = makePart(V::Part_5, CarCategory::Front);
    VehiclePart& noneSameType = makePart(V::Part_5, CarCategory::None);
    VehiclePart& other = makePart(V::Part_9, CarCategory::Back);
    VehiclePart& front2 = makePart(V::Part_6, CarCategory::Front);
    // The first two parts share a type but not a category, so a replacement that matched by type
    // alone could drop the wrong one.
    for (VehiclePart* p : {&front, &noneSameType, &other}) p->InstaLock(car);
    EXPECT_EQ(car.CurrentParts(), (std::vector<V>{V::Part_5, V::Part_5, V::Part_9}));

    front2.InstaLock(car);
    // The first Front part leaves both lists; its type goes from the equip list exactly once.
    EXPECT_EQ(car.CurrentParts(), (std::vector<V>{V::Part_5, V::Part_9, V::Part_6}));
    ASSERT_EQ(car.CurrentPartList().size(), 3u);
    // Compared by address, because the equip list cannot tell which of the two Part_5 parts was
    // kept.
    EXPECT_EQ(car.CurrentPartList()[0].get(), &noneSameType);
    EXPECT_EQ(car.CurrentPartList()[2].get(), &front2);
    EXPECT_EQ(front.transform().parent(), &car.bodyTrans->transform());  // still on the body

    // A None part never replaces anything.
    makePart(V::Part_5, CarCategory::None).InstaLock(car);
    // Grows from 3 to 4 although a part of the same type is already in the list.
    EXPECT_EQ(car.CurrentPartList().size(), 4u);
}

TEST_F(CarTest, ReplacingTheOnlyPartLeavesTheNewPartAlone) {
    Car& car = makeCar();
    makePart(V::Part_1, CarCategory::Mid_2).InstaLock(car);
    VehiclePart& second = makePart(V::Part_2, CarCategory::Mid_2);
    second.InstaLock(car);
    // With one entry, the replaced part is both the first and the last. Size 1 together with the
    // address shows that the old part left and the new one stayed.
    ASSERT_EQ(car.CurrentPartList().size(), 1u);
    EXPECT_EQ(car.CurrentPartList()[0].get(), &second);
    EXPECT_EQ(car.CurrentParts(), std::vector<V>{V::Part_2});
}

TEST_F(CarTest, FormulaGatesTweenTheValuesAndTheNodeTreeFollows) {
    struct Case {
        Formula formula;
        float value;
        float body;
    };
    // The car starts at 500, so the gates give 500 + 500 = 1000, 500 - 250 = 250, 500 * 2 = 1000
    // and 500 / 4 = 125.
    const Case cases[] = {{Formula::Addictive, 500, 1000},
                          {Formula::Subtract, 250, 250},
                          {Formula::Multiple, 2, 1000},
                          {Formula::Divide, 4, 125}};
    for (const Case& c : cases) {
        Car& car = makeCar();
        car.FormulaProCar(c.value, c.formula);
        // 16 frames in, the value must have left 500 but not yet reached its target, which rules
        // out a jump. 24 more frames are enough to finish.
        seconds(0.26);
        EXPECT_GT(std::abs(car.carValue - 500.0f), 1.0f);
        EXPECT_GT(std::abs(car.carValue - c.body), 1.0f);  // on its way
        seconds(0.4);
        EXPECT_FLOAT_EQ(car.carValue, c.body);
        // The scale of the body is its value over 500, so 1000 gives 2 and 125 gives 0.25.
        const float b = c.body / 500.0f;
        expectVec(car.bodyTrans->transform().localScale(), Vec3(b));
        expectVec(car.tireTransList[0]->transform().localScale(), Vec3(1));
        // The axle pipe is scaled by tire scale over body scale. The tires stay at 1 here, which
        // leaves 1 / b.
        expectVec(car.centerPipe[0]->transform().localScale(), Vec3(1 / b));
        expectVec(car.rotatePivot->transform().localPosition(), Vec3(0, 0.4f, -0.2f) * b);
        // Only z grows with the body. The height comes from the tires, which have not changed.
        expectVec(car.bodyTrans->transform().position(), Vec3(0, 0.5f, 0.3f * b));
        // Removes the car before the next case builds its own, so that each case starts from 500
        // again.
        e.destroyImmediate(car.gameObject());
    }
}

TEST_F(CarTest, WheelPivotsSpreadByTheLargerScaleOnTheGround) {
    Car& car = makeCar();
    // The signed sideways distance of each wheel from the centre of its axle, taken from the pivot
    // pairs when the car wakes and used as the base of every later spread.
    EXPECT_EQ(car.tireOffset, (std::vector<float>{0.8f, -0.8f, 0.8f, -0.8f}));
    car.tireValue = 1000;  // big tires on a normal body
    car.HandleCarValue();
    // The spread uses the larger of the two scales, here max(1, 2) = 2, so 0.8 becomes 1.6. The
    // pivot also drops from 0.3 to the ground.
    expectVec(car.pivotPair[5]->transform().position(), {1.6f, 0, 1});
    expectVec(car.pivotPair[7]->transform().position(), {-1.6f, 0, 1});
    expectVec(car.pivotPair[11]->transform().position(), {-1.6f, 0, -1});
    expectVec(car.tireTransList[2]->transform().localScale(), Vec3(2));
    expectVec(car.centerPipe[0]->transform().localScale(), Vec3(2));
    expectVec(car.bodyTrans->transform().position(), {0, 1.0f, 0.3f});  // lifted by the tires

    car.tireValue = 250;
    car.carValue = 1500;  // a big body spreads the small wheels too
    car.HandleCarValue();
    // The tires are at 0.5 and the body at 3, so the body decides: 0.8 * 3 = 2.4.
    expectVec(car.pivotPair[9]->transform().position(), {2.4f, 0, -1});
    expectVec(car.centerPipe[0]->transform().localScale(), Vec3(0.5f / 3.0f));

    // Turned and moved, the spread follows the car's own right axis.
    car.transform().setPosition({5, 0, 10});
    car.transform().setEulerAngles({0, 90, 0});
    car.carValue = 500;
    car.tireValue = 500;
    car.HandleCarValue();
    const Vec3 axle = car.pivotPair[1]->transform().position();
    // With a yaw of 90 degrees the car's right axis points along -z, so the right wheel lies 0.8
    // below its axle in z and level with it in x.
    expectVec(car.pivotPair[5]->transform().position(), {axle.x, 0, axle.z - 0.8f});
}

TEST_F(CarTest, SteeringTiltsTowardAThirdAndTheFrontWheelsShowTheRest) {
    Car& car = makeCar();
    // Runs one frame so that the engine's frame time is 1/60 s when RotateCar is called by hand.
    seconds(kFrame);
    car.RotateCar(1.42f, 0);
    const float k = std::clamp(float(kFrame) * 12.62f * 2.0f, 0.0f, 1.0f);
    // Full input of 1.42 asks for 72 degrees, of which the body takes 32%, or 23.04. The rate is
    // 12.62 * 2 / 60, about 0.42, so the first call turns the body by about 9.7 degrees.
    const float angle = 72.0f * 0.32f * k;
    EXPECT_NEAR(car.curCarAngle, angle, 1e-4f);
    EXPECT_NEAR(rs::wrapDegrees(car.transform().localEulerAngles().y), angle, 1e-3f);
    // The front wheels show what the body has not turned yet, about 72 - 9.7 = 62.3 degrees, so
    // together they point where the player steers.
    EXPECT_NEAR(rs::wrapDegrees(car.tireTransList[0]->transform().localEulerAngles().y), 72.0f - angle, 1e-3f);
    EXPECT_NEAR(rs::wrapDegrees(car.tireTransList[1]->transform().localEulerAngles().y), 72.0f - angle, 1e-3f);
    expectVec(car.tireTransList[2]->transform().localEulerAngles(), {0, 0, 0});

    // Close to the target the rate falls: a = 0.1 gives (a³ + 1) ≈ 1.
    car.curCarAngle = 0;
    car.RotateCar(-0.0142f * 52.0f / 72.0f * 10.0f, 0);  // A = -5.2 degrees
    const float kNear = float(kFrame) * 12.62f * (0.001f + 1.0f);
    // The target is -5.2 * 0.32 = -1.664 degrees. At a rate of about 0.21, half that of full
    // steering, one call reaches about -0.35.
    EXPECT_NEAR(car.curCarAngle, -5.2f * 0.32f * kNear, 1e-3f);

    // No frames run in this loop, so all the calls use the same frame time. The angle settles at
    // the body's share of -23.04 and does not pass it.
    for (int i = 0; i < 600; ++i) car.RotateCar(-1.42f, 0);
    EXPECT_NEAR(car.curCarAngle, -72.0f * 0.32f, 1e-3f);
    car.RotateCar(0, 0);
    EXPECT_LT(std::abs(car.curCarAngle), 72.0f * 0.32f);
}

TEST_F(CarTest, ASpinAfterALandingFreezesSteering) {
    Car& car = makeCar();
    car.isRotateOnPartAttach = true;
    seconds(kFrame);
    car.ActionOnAddPArt(V::Part_1);
    EXPECT_TRUE(car.isEffectPlaying);
    seconds(0.2);
    // 3 is a marker: if steering were still active, the next call would pull the angle toward
    // 23.04.
    car.curCarAngle = 3;
    car.RotateCar(1.42f, 0);
    EXPECT_FLOAT_EQ(car.curCarAngle, 3);
    seconds(0.3);
    EXPECT_FALSE(car.isEffectPlaying);
    // wrapDegrees turns 360 into 0, so a finished turn reads the same as the starting heading.
    EXPECT_NEAR(rs::wrapDegrees(car.transform().localEulerAngles().y), 0.0f, 0.05f);  // one full turn
    car.RotateCar(1.42f, 0);
    EXPECT_NE(car.curCarAngle, 3);
}

TEST_F(CarTest, ALandingBouncesTheBodyAndTheSedanDropsItsBackPlate) {
    Sedan& car = makeCar<Sedan>();
    // Assigned after the car has woken, so the Sedan must look at backPlate when a part lands.
    car.backPlate = &node("BackPlate", *car.bodyTrans);
    const Vec3 rest = car.bodyTrans->transform().localPosition();
    car.ActionOnAddPArt(V::Part_3);
    float highest = rest.y;
    // 36 frames are 0.6 s. The height is read after each one because the peak lies somewhere
    // inside the bounce, while the end is back at rest.
    for (int i = 0; i < 36; ++i) {
        seconds(kFrame);
        highest = std::max(highest, car.bodyTrans->transform().localPosition().y);
    }
    EXPECT_GT(highest, rest.y + 0.05f);
    expectVec(car.bodyTrans->transform().localPosition(), rest);
    EXPECT_TRUE(car.backPlate->activeSelf());
    // Part_4 hides the plate, while the earlier landing of Part_3 left it showing. The type
    // decides, not the landing itself.
    car.ActionOnAddPArt(V::Part_4);
    EXPECT_FALSE(car.backPlate->activeSelf());
}

class TireSwapTest : public CarFixture {
protected:
    std::vector<rs::Ref<rs::GameObject>> tireSet(V type) {
        std::vector<rs::Ref<rs::GameObject>> list;
        // Entry i replaces wheel i, so the set follows the fixture's order of front right, front
        // left, rear right, rear left.
        for (int i = 0; i < 4; ++i) list.emplace_back(&makePart(type, CarCategory::None, true).gameObject());
        return list;
    }
};

TEST_F(TireSwapTest, SwappedWheelsLandScaledMirroredAndReactOnce) {
    struct Case {
        CarType type;
        float mul;
        bool showcase;
    };
    // Covers a car type with its own wheel scale, with and without a camera rig to stop at, and
    // one whose scale stays at 1.
    const Case cases[] = {{CarType::Porsche, 1.72f, true}, {CarType::Porsche, 1.72f, false}, {CarType::Jeep, 1.0f, true}};
    effectsPool();
    for (const Case& c : cases) {
        rs::GameObject* rig = nullptr;
        rs::GameObject* anchor = nullptr;
        if (c.showcase) {
            anchor = &cameraRig({0, 5, -3});
            rig = &anchor->transform().parent()->gameObject();
        }
        // Flares from earlier cases are still up, as their lifetime is 30 s, so only the increase
        // is compared.
        const size_t flaresBefore = flares().size();
        auto& car = makeCar<CountingCar<>>(c.type);
        // A copy, because ReplaceTire puts the new wheels into the car's own list.
        const auto oldWheels = car.tireRootTransList;
        const Vec3 oldPos = oldWheels[1]->transform().localPosition();
        auto list = tireSet(V::Part_40);
        car.ReplaceTire(list);
        EXPECT_EQ(car.curTirePart, V::Part_40);
        seconds(0.3);
        if (c.showcase) {
            EXPECT_EQ(list[2]->transform().parent(), &anchor->transform()) << "waits at the rig's showcase";
        }
        seconds(1.0);
        // Four wheels land, but the car reacts once for the whole set.
        EXPECT_EQ(car.reactions, 1);
        EXPECT_EQ(flares().size() - flaresBefore, 4u) << "a flare pops on each landed wheel";
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(car.tireRootTransList[i], list[i]);
            EXPECT_EQ(list[i]->transform().parent(), oldWheels[i]->transform().parent());
            EXPECT_FALSE(oldWheels[i]->activeSelf());
            // Left wheels keep their mirroring: a Porsche gets 1.72 on the right and -1.72 on the
            // left.
            const float s = car.isRightTire[i] ? c.mul : -c.mul;
            expectVec(list[i]->transform().localScale(), Vec3(s));
        }
        expectVec(list[1]->transform().localPosition(), oldPos);
        e.destroyImmediate(car.gameObject());
        // The next case expects no showcase, so the rig must not stay behind.
        if (rig) e.destroyImmediate(*rig);
    }
}

TEST_F(TireSwapTest, NewWheelsKeepTheCarsPauseState) {
    Car& car = makeCar();
    ASSERT_EQ(car.tireTweenList.size(), 4u);
    EXPECT_EQ(car.tireTweenList[0].timeScale(), 0.0);  // paused from creation
    auto list = tireSet(V::Part_41);
    car.ReplaceTire(list);
    seconds(1.3);
    const rs::Quat still = list[0]->transform().localRotation();
    // Six frames would visibly turn a running wheel. An unchanged rotation shows that the new
    // wheels came up paused.
    seconds(0.1);
    EXPECT_EQ(list[0]->transform().localRotation(), still);
    for (const rs::Tween& t : car.tireTweenList) {
        // Paused is not stopped: the tween stays alive at time scale 0, so PauseTire(false) can
        // set it going again.
        EXPECT_TRUE(t.isActive());
        EXPECT_EQ(t.timeScale(), 0.0);
    }

    car.PauseTire(false);
    seconds(0.1);
    EXPECT_NE(list[0]->transform().localRotation(), still);

    // Running when the swap starts: the new wheels run too; the car resumed mid-swap keeps running.
    car.PauseTire(true);
    car.ReplaceTire(tireSet(V::Part_42));
    seconds(0.5);
    // Comes in the middle of the swap. The wheels must end up with the state from this last call,
    // not with the paused state in which the swap began.
    car.PauseTire(false);
    seconds(1.0);
    for (const rs::Tween& t : car.tireTweenList) EXPECT_EQ(t.timeScale(), 1.0);

    // Ends the tweens for good, in contrast to PauseTire, and switches off the trails as well.
    car.StopTire();
    for (const rs::Tween& t : car.tireTweenList) EXPECT_FALSE(t.isActive());
    EXPECT_FALSE(car.carTrailObjects[0]->activeSelf());
}

TEST_F(TireSwapTest, InstantSwapTakesTheOldPoseAndHidesTheOldWheels) {
    auto& car = makeCar<CountingCar<>>();
    car.PauseTire(false);
    const auto old = car.tireRootTransList;
    auto list = tireSet(V::Part_43);
    car.InstaTire(list);
    // No frame has run since InstaTire, so parent, pose and visibility must all have changed
    // within the call.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(car.tireRootTransList[i], list[i]);
        EXPECT_EQ(list[i]->transform().parent(), old[i]->transform().parent());
        expectVec(list[i]->transform().localPosition(), old[i]->transform().localPosition());
        EXPECT_FALSE(old[i]->activeSelf());
    }
    // An instant swap does not count as a landing, so it sets off no reaction.
    EXPECT_EQ(car.reactions, 0);
    const rs::Quat before = list[3]->transform().localRotation();
    seconds(0.1);
    EXPECT_NE(list[3]->transform().localRotation(), before);  // the wheel on show spins
}

TEST_F(CarTest, SnapshotCarriesTheCarsState) {
    Car& car = makeCar(CarType::Truck);
    makePart(V::Part_7, CarCategory::Front).InstaLock(car);
    car.curTirePart = V::Part_44;
    car.isDirty = true;
    const CarTunningData data = car.ConvertToBit();
    EXPECT_EQ(data.CarType, CarType::Truck);
    // Only the body part is listed here. The tire type travels in its own field and does not
    // appear among the parts.
    EXPECT_EQ(data.PartList, std::vector<V>{V::Part_7});
    EXPECT_EQ(data.curTireType, V::Part_44);
    EXPECT_TRUE(data.IsDirty);
    EXPECT_FALSE(data.instantiateCar);
}

TEST_F(CarTest, SpringSwitchesTheBodyBetweenPhysicsAndRest) {
    Car& car = makeCar();
    ASSERT_TRUE(car.carRigid);
    // The car starts kinematic, so physics does not move it until the spring is switched on.
    EXPECT_TRUE(car.carRigid->isKinematic);
    EXPECT_EQ(car.gameObject().tag(), "Car");
    car.spr();
    EXPECT_TRUE(car.isSpring);
    EXPECT_TRUE(car.carRigid->useGravity);
    EXPECT_FALSE(car.carRigid->isKinematic);
    // Puts the body 0.4 above its rest height of 0.5, so that the return after the spring goes off
    // has a distance to cover.
    car.bodyTrans->transform().setLocalPosition({0, 0.9f, 0.3f});
    car.EnableSpring(false);
    // The return takes time, so the pose is compared only after 30 frames.
    seconds(0.5);
    EXPECT_TRUE(car.carRigid->isKinematic);
    expectVec(car.bodyTrans->transform().localPosition(), car.rootBodyPos->transform().localPosition());
}

}  // namespace
