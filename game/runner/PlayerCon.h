#pragma once
#include "engine/core/Engine.h"

// The player controller. For now it only closes the first-load measurement when the gameplay
// scene starts; driving comes with the run.
class PlayerCon : public rs::Component {
public:
    inline static rs::Ref<PlayerCon> ins;

    void awake() override;
    void start() override;
};
