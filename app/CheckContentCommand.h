#pragma once
#include <ostream>

#include "app/Options.h"

namespace rs::app {

// roadsmith check-content [FOLDER]: validates the authored content (default: the game's own) and
// prints every problem with its file and JSON path. Exit 1 when there is any.
int runCheckContent(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace rs::app
