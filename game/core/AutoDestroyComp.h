#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

// Destroys its own object `delayTime` real-time seconds after it starts.
class AutoDestroyComp : public rs::Component {
public:
    static void describe(rs::FieldList<AutoDestroyComp>& f) { f.field("delayTime", &AutoDestroyComp::delayTime); }

    float delayTime = 1.0f;

    // Scheduled at start rather than at creation, so a delay set just after adding the
    // component (or read from content) is the one used.
    void start() override;
};
