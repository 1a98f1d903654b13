/*
 * Binds the services server, prints its address, then serves on the calling thread while a second
 * thread polls for a quit signal. That signal stops the server, which lets run() return; the
 * poller is then told to finish and joined before the server it refers to is destroyed.
 */
#include "app/ServeServicesCommand.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "app/QuitSignals.h"
#include "app/ServicesServer.h"
#include "engine/storage/Prefs.h"
#include "game/core/GameContent.h"

namespace rs::app {

int runServeServices(const Options& options, std::ostream& out, std::ostream& err) {
    installQuitSignals();
    ServicesServerOptions s;
    s.host = options.host;
    s.port = options.port;
    s.dataDir = options.dataDir.empty() ? Prefs::defaultPath().parent_path() / "services"
                                        : std::filesystem::path(options.dataDir);
    s.country = options.country;
    s.region = options.region;
    s.defaultRemoteConfig = GameContent::defaultFolder() / "config" / "remote.json";
    std::unique_ptr<ServicesServer> server;
    try {
        server = std::make_unique<ServicesServer>(s, &out);
    } catch (const std::exception& e) {
        err << "roadsmith: serve-services: " << e.what() << "\n";
        return kExitFailure;
    }
    // std::endl flushes, so a program reading this output through a pipe gets the address before
    // run() blocks.
    out << server->url() << std::endl;
    out << "serve-services: data in " << s.dataDir.string() << " (remote.json, events.db)" << std::endl;
    std::atomic<bool> done{false};
    // Asked again until the server has stopped: a signal may come before it has begun to listen.
    std::thread watch([&] {
        while (!done) {
            if (quitSignal() != 0) server->stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    server->run();
    done = true;
    watch.join();
    return kExitOk;
}

}  // namespace rs::app
