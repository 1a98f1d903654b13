#pragma once
#include "engine/core/Engine.h"

// The pixie booster. Its behaviour comes with the track objects; the level reload clears it now.
class Pixie : public rs::Component {
public:
    inline static bool IsPixieActive = false;
    inline static rs::Ref<Pixie> cur;
};
