#pragma once
#include "engine/core/Engine.h"

namespace rs::app {

// SIGTERM, SIGINT and SIGHUP end the run like closing the window: the frame in progress finishes,
// the drivers raise the application-quit event (which saves), and the process exits normally.
void installQuitSignals();
// The signal received since installQuitSignals(), or 0.
int quitSignal();

// Asks the engine to quit at the start of the first frame after a quit signal.
class QuitOnSignal : public EngineSystem {
public:
    explicit QuitOnSignal(Engine& engine) : engine_(engine) {}
    void onStage(FrameStage stage) override;

private:
    Engine& engine_;
};

}  // namespace rs::app
