#pragma once
#include "game/car/Car.h"

// The sedan hides its back plate when the part that covers it lands.
class Sedan : public Car {
public:
    rs::Ref<rs::GameObject> backPlate;

    static void describe(rs::FieldList<Sedan>& f) { f.inherit<Car>().field("backPlate", &Sedan::backPlate); }

    void ActionOnAddPArt(VehiclePartType type) override;
};
