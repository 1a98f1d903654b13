/*
 * Formats part records as text and rebuilds a car from its snapshot by instantiating the model,
 * locking on each listed part and resetting the paint.
 */
#include "game/car/CarPartDetail.h"

#include "game/car/Car.h"
#include "game/car/CartPartSO.h"
#include "game/car/VehiclePart.h"
#include "game/core/AssetHolder.h"
#include "game/core/GameContent.h"

namespace {
template <rs::NamedEnum E>
std::string nameOf(E value) {
    for (const auto& n : enumNames(value))
        if (n.value == value) return std::string(n.name);
    // A value absent from the name table prints as its number, so the text still identifies it.
    return std::to_string(static_cast<int>(value));
}
}  // namespace

std::string CarPartDetail::ToString() const {
    return nameOf(carType) + "  " + nameOf(vehiclePartType) + "  " + nameOf(carCategory);
}

Car* CarTunningData::Reconstruction(rs::Transform& holder) {
    rs::Engine& engine = holder.gameObject().engine();
    const GameContent* content = engine.findSystem<GameContent>();
    const int index = static_cast<int>(CarType);
    // The car type is used directly as an index into the cars list, so that list must follow the
    // enum's values.
    if (!content || !AssetHolder::ins || index < 0 || index >= static_cast<int>(AssetHolder::ins->cars.size()))
        return nullptr;
    rs::GameObject& carObject = content->instantiate(AssetHolder::ins->cars[index], &holder);
    carObject.transform().setLocalPosition(rs::Vec3(0));
    carObject.transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
    Car* car = carObject.getComponent<Car>();
    if (!car) return nullptr;
    for (VehiclePartType type : PartList) {
        const std::string name = CartPartSO::GetPart(type);
        // A part type without an asset name is skipped, and the car is built without it.
        if (name.empty()) continue;
        if (auto* part = content->instantiate(name).getComponent<VehiclePart>()) part->InstaLock(*car);
    }
    car->Refresh();
    instantiateCar = car;
    return car;
}
