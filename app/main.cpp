/*
 * Turns the command line into one set of options and hands it, with the standard output and error
 * streams, to a single command function, whose result becomes the exit status. A parse error ends
 * the process before any command starts. The log level is set between parsing and dispatch, so a
 * command logs at the level asked for from its first line.
 */
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/CheckContentCommand.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"
#include "app/PreviewCommand.h"
#include "app/RunCommand.h"
#include "app/ServeServicesCommand.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    using namespace rs::app;
    // A reader of an output pipe that goes away is a write error to report, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    const ParseResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::cerr << "roadsmith: " << parsed.error << "\n(roadsmith --help lists the options)\n";
        return kExitUsage;
    }
    const Options& options = parsed.options;
    rs::log::setMinimumLevel(options.verbose ? rs::log::Level::Info : rs::log::Level::Notice);
    switch (options.command) {
        case Options::Command::Help: std::cout << usage(); return kExitOk;
        case Options::Command::Prefs: return runPrefsCommand(options, std::cout, std::cerr);
        case Options::Command::CheckContent: return runCheckContent(options, std::cout, std::cerr);
        case Options::Command::Preview: return runPreview(options, std::cout, std::cerr);
        case Options::Command::Notifications: return runNotificationsCommand(options, std::cout, std::cerr);
        case Options::Command::ServeServices: return runServeServices(options, std::cout, std::cerr);
        // The game runs after the switch, so a value that matched no case would reach it too.
        case Options::Command::Run: break;
    }
    return runGame(options, std::cout, std::cerr);
}
