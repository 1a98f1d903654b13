#pragma once
#include "game/runner/MapInstance.h"

// A level whose only ending is the formula show.
class MapFormula : public MapInstance {
public:
    static constexpr float kCamSeconds = 2.42f;
    static constexpr float kShowDelay = 0.32f;
    static constexpr float kVictoryAfterShow = 2.94f;

    static void describe(rs::FieldList<MapFormula>& f) { f.inherit<MapInstance>(); }

    void SettingUp() override;
    // Drives onto the platform, plays the show, then opens the victory screen.
    void EndRunning() override;
};
