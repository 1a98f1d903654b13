#pragma once
#include "engine/core/Component.h"

namespace rs {

// Clips the object's descendants to its rect (the screen-aligned bounds of it), both in drawing
// and in hit testing. The object's own graphic is drawn unless showMaskGraphic is off.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

}  // namespace rs
