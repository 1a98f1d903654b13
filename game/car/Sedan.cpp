/*
 * The base handling runs first; a sedan with no back plate then skips the hiding.
 */
#include "game/car/Sedan.h"

void Sedan::ActionOnAddPArt(VehiclePartType type) {
    Car::ActionOnAddPArt(type);
    if (type == VehiclePartType::Part_4 && backPlate) backPlate->setActive(false);
}
