#pragma once
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerSeams.h"

// The building duel against an opponent car.
class MapSoloQueue : public MapInstance {
public:
    static void describe(rs::FieldList<MapSoloQueue>& f) { f.inherit<MapInstance>(); }

    void SettingUp() override { PlayerSeams::call(PlayerSeams::openLevelScreens); }
    // Seam: the duel's ending takes over here once it exists.
    void EndRunning() override {}
    // Seam: the opponent's run starts with the player's once the duel exists.
    virtual void OpponentRun() {}
};
