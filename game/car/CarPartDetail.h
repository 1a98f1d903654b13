#pragma once
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/car/CarTypes.h"

class Car;

// Where one part type sits on one car model: its pose relative to the car's body node.
// A default record (Sedan, Part_1, None, at the origin with unit scale) stands in for a missing one.
struct CarPartDetail {
    CarType carType = CarType::Sedan;
    VehiclePartType vehiclePartType = VehiclePartType::Part_1;
    CarCategory carCategory = CarCategory::None;
    rs::Vec3 localPosition{0, 0, 0};
    rs::Vec3 localRotation{0, 0, 0};  // Euler angles in degrees
    rs::Vec3 localScale{1, 1, 1};

    static void describe(rs::FieldList<CarPartDetail>& f) {
        f.field("carType", &CarPartDetail::carType)
            .field("vehiclePartType", &CarPartDetail::vehiclePartType)
            .field("carCategory", &CarPartDetail::carCategory)
            .field("localPosition", &CarPartDetail::localPosition)
            .field("localRotation", &CarPartDetail::localRotation)
            .field("localScale", &CarPartDetail::localScale);
    }

    // "Sedan  Part_12  Front_1": car type, part type and category joined by two spaces.
    std::string ToString() const;
};

// A pair of part types for one car model.
struct PartPairData {
    CarType carType = CarType::Sedan;
    VehiclePartType vehiclePartTypeFirst = VehiclePartType::Part_1;
    VehiclePartType vehiclePartTypeSecond = VehiclePartType::Part_1;

    static void describe(rs::FieldList<PartPairData>& f) {
        f.field("carType", &PartPairData::carType)
            .field("vehiclePartTypeFirst", &PartPairData::vehiclePartTypeFirst)
            .field("vehiclePartTypeSecond", &PartPairData::vehiclePartTypeSecond);
    }
};

// A snapshot of a dressed car, made by Car::ConvertToBit and turned back into a car by Reconstruction.
struct CarTunningData {
    ::CarType CarType = ::CarType::Sedan;
    std::vector<VehiclePartType> PartList;
    rs::Vec4 CurColor{1, 1, 1, 1};
    bool IsDirty = false;
    VehiclePartType curTireType = VehiclePartType::Part_1;
    rs::Ref<Car> instantiateCar;

    // A new car of the snapshot's model under `holder`, with the snapshot's parts locked on and the
    // model's own look. Colour, dirt and tire type are carried but not applied.
    Car* Reconstruction(rs::Transform& holder);
};
