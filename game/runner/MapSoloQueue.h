#pragma once
#include "game/car/Car.h"
#include "game/runner/MapInstance.h"

// The building duel against an opponent car.
class MapSoloQueue : public MapInstance {
public:
    static void describe(rs::FieldList<MapSoloQueue>& f) { f.inherit<MapInstance>(); }

    // runtime: the opponent's car, made by the duel when it starts.
    rs::Ref<Car> opponentCar;

    void SettingUp() override { OpenLevelScreens(); }
    // Seam: the duel's ending takes over here once it exists.
    void EndRunning() override {}
    // Seam: the opponent's run starts with the player's once the duel exists.
    virtual void OpponentRun() {}
};
