#pragma once
#include <ostream>

#include "app/Options.h"

namespace rs::app {

// `roadsmith serve-services`: prints the address it listens on as its first line, then answers
// until SIGINT, SIGTERM or SIGHUP.
int runServeServices(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace rs::app
