#include "app/RunCommand.h"

#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/Prefs.h"

namespace rs::app {

constexpr long long kDefaultFrames = 60;

int runGame(const Options& options, std::ostream& out, std::ostream& err) {
    const std::filesystem::path prefsPath =
        options.prefsPath.empty() ? Prefs::defaultPath() : std::filesystem::path(options.prefsPath);
    std::optional<Prefs> prefs;
    try {
        prefs.emplace(prefsPath);
    } catch (const StorageError& e) {
        err << "roadsmith: " << e.what() << "\n";
        return kExitFailure;
    }

    Engine engine;
    engine.random().setSeed(options.seed);
    const DeviceProfile device = options.screenWidth
                                     ? DeviceProfile::sized(*options.screenWidth, *options.screenHeight)
                                     : DeviceProfile::phone();
    device.applyTo(engine);
    engine.system<Reachability>().setForcedOffline(options.offline);

    // Always headless until there is a window driver.
    HeadlessDriver driver(engine);
    const HeadlessDriver::RunResult run =
        options.seconds ? driver.runSeconds(*options.seconds) : driver.runFrames(options.frames.value_or(kDefaultFrames));

    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", engine.time().time);
    const std::string size = std::to_string(device.width) + "x" + std::to_string(device.height);
    out << "roadsmith: ran " << run.frames << " frames headless (" << seconds << " game seconds) on "
        << (device.name == size ? size : device.name + " " + size) << ", seed " << options.seed << ", prefs " << prefsPath.string()
        << "\n";
    return kExitOk;
}

}  // namespace rs::app
