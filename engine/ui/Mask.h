#pragma once
#include "engine/core/Component.h"

namespace rs {

template <class T>
class FieldList;


// Clips the object's descendants to its rect (the screen-aligned bounds of it), both in drawing
// and in hit testing. The object's own graphic is drawn unless showMaskGraphic is off.
class Mask : public Component {
public:
    // Fields content may set.
    static void describe(FieldList<Mask>& f);

    bool showMaskGraphic = true;
};

}  // namespace rs
