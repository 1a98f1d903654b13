#pragma once
#include <ostream>

#include "app/Options.h"

namespace rs::app {

// roadsmith check-content: validates the authored content.
int runCheckContent(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace rs::app
