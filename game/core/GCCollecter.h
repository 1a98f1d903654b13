#pragma once
#include "engine/core/Component.h"

// Every 30 s of game time, hands memory the game has freed back to the system. Survives scene loads.
class GCCollecter : public rs::Component {
public:
    static constexpr double INTERVAL = 30.0;

    double nextTime = 0.0;  // game clock of the next collection

    void awake() override;
    void update() override;
};
