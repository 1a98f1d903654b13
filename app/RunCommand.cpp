#include "app/RunCommand.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/QuitSignals.h"
#include "app/RunOutputs.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentStamp.h"
#include "engine/core/Engine.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Screenshots.h"
#include "engine/platform/Window.h"
#include "engine/devui/DevUi.h"
#include "game/devtools/DevTools.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Renderer.h"
#include "engine/services/Services.h"
#include "engine/storage/InstanceLock.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/endings/LevelLog.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/StallWatch.h"

namespace rs::app {

constexpr long long kDefaultFrames = 60;
constexpr double kDefaultScreenshotEvery = 2.0;
constexpr float kHalfScale = 0.5f;
// With --levels and no other limit, a run that never reaches the road's end still stops.
constexpr long long kFramesPerLevelCap = 60LL * 60 * 10;
// How long the end of a run waits for the services server to take its last events.
constexpr std::chrono::milliseconds kLastEventsBudget{2000};

namespace {

// Runs frames in a window (or offscreen with pictures) until it closes or a limit is reached.
long long runDrawn(Engine& engine, const Options& options, bool offscreen, std::ostream& err, bool& failed) {
    std::unique_ptr<Window> window;
    try {
        WindowOptions w;
        w.offscreen = offscreen;
        window = std::make_unique<Window>(engine, w);
    } catch (const std::exception& e) {
        err << "roadsmith: cannot open the game's view: " << e.what() << "\n";
        failed = true;
        return 0;
    }
    if (!options.screenshotDir.empty()) {
        try {
            engine.system<Screenshots>().configure(options.screenshotDir,
                                                   options.screenshotEvery.value_or(kDefaultScreenshotEvery));
        } catch (const std::exception& e) {
            err << "roadsmith: " << e.what() << "\n";
            failed = true;
            return 0;
        }
    }
    // A player at a window hears the game; offscreen runs stay silent and deterministic.
    AudioMixer& mixer = engine.system<AudioMixer>();
    if (!offscreen && options.audioOut.empty()) mixer.start(AudioMixer::Output::Device);
    // The device opens on a thread that uses SDL beside the window: it is done before the window,
    // and SDL's video with it, goes, however the run ends.
    const struct AwaitAudio {
        AudioMixer& mixer;
        ~AwaitAudio() { mixer.awaitOutput(); }
    } awaitAudio{mixer};
    Renderer& renderer = engine.system<Renderer>();
    // The window shows the phone at about half size, and a software rasteriser drawing every
    // device pixel of a screenshot pays for detail nobody asked for.
    const bool halfSize = !offscreen || window->device().softwareRasterizer();
    renderer.setRenderScale(options.renderScale.value_or(halfSize ? kHalfScale : 1.0f));
    if (!offscreen && !options.renderScale) window->fitRenderScale(kHalfScale);
    // Offscreen, only the frames that become screenshots are drawn.
    renderer.drawOnlyWhenAsked = offscreen;
    if (!offscreen || options.devtools) engine.system<DevUi>().enable();
    startGame(engine);
    WindowDriver driver(engine, *window);
    WindowDriver::Limits limits;
    if (options.frames) limits.frames = *options.frames;
    if (options.seconds) limits.seconds = *options.seconds;
    if (offscreen && !options.frames && !options.seconds)
        limits.frames = options.levels ? *options.levels * kFramesPerLevelCap : kDefaultFrames;
    const long long frames = driver.run(limits);
    if (!options.screenshotDir.empty()) engine.system<Screenshots>().flush();
    return frames;
}

long long runHeadless(Engine& engine, const Options& options) {
    engine.system<UiSystem>().setDrawing(false);
    // Nothing is looked at: the null device need not even be handed the draws.
    engine.system<Renderer>().enabled = false;
    startGame(engine);
    HeadlessDriver driver(engine);
    const long long frames =
        options.frames.value_or(options.levels ? *options.levels * kFramesPerLevelCap : kDefaultFrames);
    const HeadlessDriver::RunResult run =
        options.seconds ? driver.runSeconds(*options.seconds) : driver.runFrames(frames);
    return run.frames;
}

// The run ended by an exception: the session is still worth keeping, then the run fails.
int saveAfterError(std::ostream& err) {
    try {
        if (DataManager* data = DataManager::ins.get(); data && !data->SaveFinal())
            err << "roadsmith: " << data->lastSaveError() << "\n";
    } catch (const std::exception& e) {
        err << "roadsmith: the game could not be saved after the error: " << e.what() << "\n";
    }
    return kExitFailure;
}

std::string countOf(long long n, const std::string& noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

// A run that stopped making progress, or one nobody watches that ended short of the levels asked
// for (a frame or time limit came first), failed; a quit asked for by a signal did not.
int runShortfall(Engine& engine, const Options& options, bool windowed, int played, std::ostream& err) {
    if (const StallWatch& watch = engine.system<StallWatch>(); watch.stalled()) {
        err << "roadsmith: " << watch.report() << "\n";
        return kExitFailure;
    }
    if (!options.levels || windowed || quitSignal() != 0 || played >= *options.levels) return kExitOk;
    err << "roadsmith: the run ended at its " << (options.seconds ? "time" : "frame") << " limit after "
        << countOf(played, "level") << " of the " << *options.levels << " asked for\n";
    return kExitFailure;
}

}  // namespace

int runGame(const Options& options, std::ostream& out, std::ostream& err) {
    // First of all, so a signal at any moment from here on ends the run through the save.
    installQuitSignals();
    const std::filesystem::path prefsPath =
        options.prefsPath.empty() ? Prefs::defaultPath() : std::filesystem::path(options.prefsPath);
    // A second game on the same database would overwrite this one's session when it quits.
    InstanceLock instance(prefsPath);
    if (!instance.held()) {
        err << "roadsmith: " << instance.error() << "\n";
        return kExitFailure;
    }
    // Opened once, before anything runs: a damaged file is moved aside here and a broken one is
    // reported here, never inside a frame.
    std::unique_ptr<Prefs> prefs;
    try {
        prefs = Prefs::openRepairing(prefsPath, nullptr, Prefs::Locking::Exclusive, &instance);
    } catch (const StorageError& e) {
        err << "roadsmith: " << e.what() << "\n";
        return kExitFailure;
    }

    Engine engine;
    engine.random().setSeed(options.seed);
    engine.system<QuitOnSignal>();
    const DeviceProfile device = options.screenWidth
                                     ? DeviceProfile::sized(*options.screenWidth, *options.screenHeight)
                                     : DeviceProfile::phone();
    device.applyTo(engine);

    GameSettings settings;
    settings.prefsPath = prefsPath.string();
    settings.eventsPath = options.eventsPath;
    settings.offline = options.offline;
    settings.ads = options.ads;
    settings.servicesUrl = options.servicesUrl;
    settings.adFill = options.adFill;
    settings.adConfigPath = options.adConfigPath;
    try {
        installGame(engine, settings);
    } catch (const ContentError& e) {
        for (const ContentIssue& issue : e.issues()) err << "roadsmith: content: " << issue.text() << "\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        err << "roadsmith: the game could not start: " << e.what() << "\n";
        return kExitFailure;
    }
    // Nothing inside a frame waits long for another process's lock; the last save does.
    prefs->setBusyTimeout(Prefs::kFrameBusyTimeoutMs);
    engine.system<Services>().setPrefs(std::move(prefs));
    // Runs appended to one log are told apart by this line.
    engine.system<Services>().eventLog().write({{"run", "roadsmith"},
                                                {"program", executableIdentity()},
                                                {"content", contentVersion(GameContent::defaultFolder(), "")},
                                                {"seed", options.seed},
                                                {"services", options.servicesUrl},
                                                {"options", options.commandLine}});

    const bool windowed = !options.headless && Window::displayAvailable();
    if (windowed || options.devtools) installDevtools(engine, options.devtools);

    if (options.autoplay || options.levels) {
        Autoplayer& bot = engine.system<Autoplayer>();
        bot.setPlaying(options.autoplay);
        bot.setLevelLimit(options.levels.value_or(0));
    }

    if (!options.audioOut.empty()) {
        try {
            engine.system<AudioMixer>().start(AudioMixer::Output::File, options.audioOut);
        } catch (const std::exception& e) {
            err << "roadsmith: " << e.what() << "\n";
            return kExitFailure;
        }
    }

    // A run nobody watches shows its progress level by level.
    if (!windowed) engine.system<LevelLog>().setOutput(&out);
    // A bot's run, or one nobody can play that was asked for levels, must not idle to its limit.
    if (options.autoplay || (options.levels && !windowed)) engine.system<StallWatch>().arm();
    const bool pictures = !options.screenshotDir.empty();
    bool failed = false;
    long long frames = 0;
    try {
        if (windowed || pictures)
            frames = runDrawn(engine, options, !windowed, err, failed);
        else
            frames = runHeadless(engine, options);
        // A run that ended before its first frame still honours the content check.
        engine.system<GameContent>().awaitCheck();
    } catch (const ContentRefused& e) {
        // The game never got past its start: as when the content cannot load, nothing is saved.
        for (const ContentIssue& issue : e.issues()) err << "roadsmith: content: " << issue.text() << "\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        err << "roadsmith: the game stopped on an error: " << e.what() << "\n";
        return saveAfterError(err);
    } catch (...) {
        err << "roadsmith: the game stopped on an unknown error\n";
        return saveAfterError(err);
    }
    // The run's last events reach the services server now rather than with the next run.
    if (EventOutbox* outbox = engine.system<Services>().outbox()) outbox->finish(kLastEventsBudget);
    if (failed) return kExitFailure;
    const std::vector<std::string> lostWrites = finishRunOutputs(engine);
    for (const std::string& lost : lostWrites) err << "roadsmith: " << lost << "\n";
    if (DataManager* data = DataManager::ins.get(); data && !data->lastSaveError().empty()) {
        err << "roadsmith: " << data->lastSaveError() << "\n";
        return kExitFailure;
    }
    if (!lostWrites.empty()) return kExitFailure;

    const int played = engine.system<LevelLog>().levelsEnded();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", engine.time().time);
    const std::string size = std::to_string(device.width) + "x" + std::to_string(device.height);
    out << "roadsmith: ran " << frames << " frames " << (windowed ? "in a window" : "headless") << " ("
        << seconds << " game seconds) on " << (device.name == size ? size : device.name + " " + size) << ", "
        << countOf(played, "level") << (options.levels ? " of " + std::to_string(*options.levels) : "") << " played, seed "
        << options.seed << ", prefs " << prefsPath.string();
    if (pictures) out << ", " << countOf(engine.system<Screenshots>().written(), "screenshot") << " in " << options.screenshotDir;
    out << "\n";
    return runShortfall(engine, options, windowed, played, err);
}

}  // namespace rs::app
