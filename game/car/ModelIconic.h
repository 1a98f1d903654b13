#pragma once
#include "engine/core/Engine.h"

// The character model stage. Its looks come with the car's appearance; the level reload hides it now.
class ModelIconic : public rs::Component {
public:
    inline static rs::Ref<ModelIconic> cur;
    void Hide() { gameObject().setActive(false); }
};
