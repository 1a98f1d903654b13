#pragma once
#include <chrono>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "game/runner/MapInstance.h"

// Progress of a long run: one line per level as it ends (its number, its map, the ending, won or
// lost, what the victory screen paid, the money then, the car's value at the level's end, game and
// wall time). It watches the level map and the victory screen from the frame loop, so no level code
// calls it.
class LevelLog : public rs::EngineSystem {
public:
    explicit LevelLog(rs::Engine& engine) : engine_(engine) {}

    // Where the lines go; null (the default) keeps quiet.
    void setOutput(std::ostream* out) { out_ = out; }
    int levelsEnded() const { return levelsEnded_; }

    void onStage(rs::FrameStage stage) override;

    // The ending a level map plays, as the line names it.
    static std::string EndingName(const MapInstance& map);

private:
    void begin(MapInstance& map);
    void end();

    rs::Engine& engine_;
    std::ostream* out_ = nullptr;
    int levelsEnded_ = 0;
    rs::Ref<MapInstance> map_;  // empty once the level's scene is gone
    bool tracking_ = false;
    bool ending_ = false;
    bool victorySeen_ = false;
    int level_ = 0;
    std::string mapName_;
    std::string endingName_;
    long long moneyAtVictory_ = 0;
    int carValue_ = 0;
    double gameStart_ = 0;
    std::chrono::steady_clock::time_point wallStart_;
};
