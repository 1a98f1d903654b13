#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "game/car/VehiclePart.h"

// The node that shows a part inside a gate; it flies to the camera during the blink, and the part
// inside it flies on to the car.
class PartHolder : public rs::Component {
public:
    rs::Ref<VehiclePart> vehiclePart;

    static void describe(rs::FieldList<PartHolder>& f) { f.field("vehiclePart", &PartHolder::vehiclePart); }
};
