#pragma once
#include <ostream>

#include "app/Options.h"

namespace rs::app {

// roadsmith prefs list | get KEY | set KEY VALUE --type T | delete KEY   (--prefs PATH anywhere)
// get prints the value alone on a line; list prints key<TAB>type<TAB>value lines, with backslash,
// tab and line breaks inside keys and values written as \\ \t \n \r so each entry stays one line.
int runPrefsCommand(const Options& options, std::ostream& out, std::ostream& err);
// `roadsmith notifications`: what is scheduled, one line each: local fire time, title, text.
int runNotificationsCommand(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace rs::app
