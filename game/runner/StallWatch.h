#pragma once
#include <string>

#include "engine/core/Engine.h"

// Notices a run that has stopped making progress: once armed, a stretch of the run's own clock
// (unscaled, so a game held at time scale 0 counts too) in which no level ends stops the engine,
// and the watch keeps a report naming the level, the screen on top and what the bot waits for.
// Headless the clock is the driver's, so a stall is found at the same frame on every run.
class StallWatch : public rs::EngineSystem {
public:
    // Longer than any level takes, the house and the shop between levels included.
    static constexpr double kPatienceSeconds = 300.0;

    explicit StallWatch(rs::Engine& engine) : engine_(engine) {}

    // Starts watching from now; 0 or less turns the watch off.
    void arm(double patienceSeconds = kPatienceSeconds);
    bool armed() const { return patience_ > 0.0; }
    bool stalled() const { return !report_.empty(); }
    // Empty until the run stalls.
    const std::string& report() const { return report_; }

    void onStage(rs::FrameStage stage) override;

    // The screen the player sees in front: the test ad card, else the open screen drawn last.
    static std::string ScreenOnTop(rs::Engine& engine);

private:
    std::string describeStall() const;

    rs::Engine& engine_;
    double patience_ = 0.0;
    double lastProgress_ = 0.0;
    int levelsEnded_ = 0;
    std::string report_;
};
