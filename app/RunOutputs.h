#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace rs::app {

// Completes every file a run writes besides the database (the events log, the WAV, the
// screenshots) and says which lost anything: one message per file, naming it. A run that lost a
// write must not end as a success.
std::vector<std::string> finishRunOutputs(Engine& engine);

}  // namespace rs::app
