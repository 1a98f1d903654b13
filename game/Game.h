#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace rs {
class Engine;
}

// What the front end decides before the game starts.
struct GameSettings {
    std::string prefsPath;    // empty: the default stored-settings file
    std::string eventsPath;   // empty: events go nowhere
    std::string remoteConfigPath;
    // A services server for analytics, attribution, the remote configuration and the country;
    // empty: the embedded default (the events log, remoteConfigPath, an unknown country).
    std::string servicesUrl;
    bool offline = false;     // force the network unreachable
    std::string ads = "watch";  // the local ad services' outcome: watch, fail or none
    std::optional<double> adFill;  // the share of ad loads that fill, 0 to 1
    std::string adConfigPath;      // the ad services' behaviour per service and format (JSON)
    std::filesystem::path contentFolder;  // empty: the default content folder
};

// Sets up services and content and registers the game's three scenes on `engine`; then
// startGame() loads the boot scene. Throws rs::ContentError when the content is broken, and
// std::runtime_error naming the file when the events log cannot be opened.
void installGame(rs::Engine& engine, const GameSettings& settings);
void startGame(rs::Engine& engine);
