#pragma once
#include <string>

#include "engine/core/Component.h"

namespace rs {

template <class T>
class FieldList;

// Says that this node and everything under it draw over what lies beneath on purpose (a modal
// shade, a lid that hides a prize until it opens), so the layout check lets them cover texts.
// The reason is written where the screen is authored, for the next person to read.
class CoversOnPurpose : public Component {
public:
    static void describe(FieldList<CoversOnPurpose>& f);

    std::string reason;
};

}  // namespace rs
