#pragma once
#include <vector>

#include "game/car/Car.h"
#include "game/car/VehiclePart.h"

// The three models that are not ordinary four-wheeled cars, and the parts that fit only them.

// Two wheels: the handlebar steers and the front wheel assembly follows it; a tire set fits only
// its first two wheels.
class Bike : public Car {
public:
    rs::Ref<rs::GameObject> bikeHandle;
    rs::Ref<rs::GameObject> bikeFrontTrans;

    static void describe(rs::FieldList<Bike>& f) {
        f.inherit<Car>().field("bikeHandle", &Bike::bikeHandle).field("bikeFrontTrans", &Bike::bikeFrontTrans);
    }

    void SetupFormula() override;
    void HandleCarValue() override;
    void RotateCar(float tarSide, float curSide) override;
    void EnableSpring(bool isOn) override;
    void ReplaceTire(const std::vector<rs::Ref<rs::GameObject>>& list) override;
};

// A cap for the bike's front wheel: it rides on the handlebar, not the body.
class BikeFrontWheelCap : public VehiclePart {
public:
    static void describe(rs::FieldList<BikeFrontWheelCap>& f) { f.inherit<VehiclePart>(); }

    void AttachToCar() override;
    void InstaLock(Car& car) override;
};

class LamboghiniChainWheel;

// Its rear wheels can give way to a pair of chain wheels (tracks) that spin on their own.
class Lamboghini : public Car {
public:
    bool isChainWheel = false;
    std::vector<rs::Ref<LamboghiniChainWheel>> chainWheel;

    static void describe(rs::FieldList<Lamboghini>& f) { f.inherit<Car>(); }

    void PauseTire(bool isPause) override;
    void SetTireSpeed(float per) override;
    // Fits the picked chain wheel and a new partner in place of the two rear wheels.
    void AddWheelTire(LamboghiniChainWheel& picked);
};

// A chain wheel: a track whose scroll and small wheels run with the car. Always fitted as a pair.
class LamboghiniChainWheel : public VehiclePart {
public:
    static constexpr float kMiniTurnSeconds = 0.26f;

    std::vector<rs::Ref<rs::GameObject>> miniWheelTransList;
    std::vector<rs::Tween> miniWheelTweenList;
    float defaultSpeed = 4.2f;

    static void describe(rs::FieldList<LamboghiniChainWheel>& f) {
        f.inherit<VehiclePart>()
            .field("miniWheelTransList", &LamboghiniChainWheel::miniWheelTransList)
            .field("defaultSpeed", &LamboghiniChainWheel::defaultSpeed);
    }

    void awake() override;
    void AttachToCar() override;
    void PauseTire(bool isPause);
    void SetTireSpeed(float per);
    float ScrollSpeed() const;
};

class OptimusTailPart;

// Tows a tail that swings against the steering and follows the size values.
class OptimusPrime : public Car {
public:
    static constexpr float kTailSwing = -0.32f;

    rs::Ref<rs::GameObject> tailPivotTrans;
    rs::Ref<OptimusTailPart> optimusTailPart;
    bool isTailAvailable = false;

    static void describe(rs::FieldList<OptimusPrime>& f) {
        f.inherit<Car>().field("tailPivotTrans", &OptimusPrime::tailPivotTrans);
    }

    // Links the tail the model tows, if it has one.
    void start() override;
    void HandleCarValue() override;
    void RotateCar(float tarSide, float curSide) override;
    void ReplaceTire(const std::vector<rs::Ref<rs::GameObject>>& list) override;
    void Merge(OptimusTailPart& tail);
};

// The tail: a trailer with its own four wheels, hung on the truck's tail pivot.
class OptimusTailPart : public VehiclePart {
public:
    std::vector<rs::Ref<rs::GameObject>> tireTransList;
    std::vector<rs::Ref<rs::GameObject>> tireRootTransList;
    std::vector<rs::Tween> tireTweenList;
    std::vector<bool> isRightTire;
    std::vector<rs::Ref<rs::GameObject>> centerPipe;
    std::vector<float> tireOffset;
    std::vector<rs::Ref<rs::GameObject>> pivotPair;

    static void describe(rs::FieldList<OptimusTailPart>& f) {
        f.inherit<VehiclePart>()
            .field("tireTransList", &OptimusTailPart::tireTransList)
            .field("tireRootTransList", &OptimusTailPart::tireRootTransList)
            .field("isRightTire", &OptimusTailPart::isRightTire)
            .field("centerPipe", &OptimusTailPart::centerPipe)
            .field("tireOffset", &OptimusTailPart::tireOffset)
            .field("pivotPair", &OptimusTailPart::pivotPair);
    }

    void awake() override;
    void AttachToCar() override;
    void InstaLock(Car& car) override;
    void BakeOffset();
};
