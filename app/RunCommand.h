#pragma once
#include <ostream>

#include "app/Options.h"

namespace rs::app {

// Runs the engine for --frames (default 60) or --seconds and says what it did in one line.
int runGame(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace rs::app
