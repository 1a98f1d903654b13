/*
 * Registers the car, part and variant component classes with the engine's component registry, each
 * under a string equal to its class name.
 */
#include "game/car/Car.h"
#include "game/car/CarVariants.h"
#include "game/car/CartPartSO.h"
#include "game/car/EnginePrime.h"
#include "game/car/ModelIconic.h"
#include "game/car/PartHolder.h"
#include "game/car/Sedan.h"
#include "game/car/VehiclePart.h"
#include "game/core/ComponentGroups.h"

// The strings are independent of the C++ identifiers: renaming a class leaves its key as it was,
// and changing a key breaks whatever asks for the component by the old name.
void registerCarComponents(rs::ComponentRegistry& r) {
    r.registerComponent<Car>("Car");
    r.registerComponent<Sedan>("Sedan");
    r.registerComponent<VehiclePart>("VehiclePart");
    r.registerComponent<PartHolder>("PartHolder");
    r.registerComponent<CartPartSO>("CartPartSO");
    r.registerComponent<ModelIconic>("ModelIconic");
    r.registerComponent<EnginePrime>("EnginePrime");
    r.registerComponent<Bike>("Bike");
    r.registerComponent<BikeFrontWheelCap>("BikeFrontWheelCap");
    r.registerComponent<Lamboghini>("Lamboghini");
    r.registerComponent<LamboghiniChainWheel>("LamboghiniChainWheel");
    r.registerComponent<OptimusPrime>("OptimusPrime");
    r.registerComponent<OptimusTailPart>("OptimusTailPart");
}
