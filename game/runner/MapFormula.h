#pragma once
#include "game/runner/MapInstance.h"

// A level whose only ending is the formula show.
class MapFormula : public MapInstance {
public:
    static void describe(rs::FieldList<MapFormula>& f) { f.inherit<MapInstance>(); }

    void SettingUp() override { OpenLevelScreens(); }
    // Seam: the formula show takes over here once the ending stage exists.
    void EndRunning() override {}
};
