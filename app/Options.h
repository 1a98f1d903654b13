#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rs::app {

// Process exit codes shared by every command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // the command could not do its work (a missing key, an unreadable file)
constexpr int kExitUsage = 2;    // the command line is wrong

// Everything the command line can say. Options may appear anywhere, also after a subcommand.
struct Options {
    enum class Command { Run, Prefs, CheckContent, Preview, ServeServices, Notifications, Help };
    Command command = Command::Run;
    std::vector<std::string> arguments;  // the subcommand's own words ("get", "Fail time")

    bool headless = false;
    bool autoplay = false;
    bool offline = false;
    bool verbose = false;
    bool devtools = false;  // the cheat panel and the frame-rate window open at start
    std::string ads = "watch";  // what the local ad services do: watch, fail or none
    std::optional<double> adFill;  // the share of ad loads that fill
    std::string adConfigPath;
    std::optional<int> levels;
    std::optional<long long> frames;
    std::optional<double> seconds;
    uint64_t seed = 1;
    std::string prefsPath;  // empty: the default location
    std::string eventsPath;
    std::optional<int> screenWidth;
    std::optional<int> screenHeight;
    std::string screenshotDir;
    std::optional<double> screenshotEvery;
    std::string audioOut;  // a WAV file for the mix, instead of the sound device
    std::optional<float> renderScale;  // empty: the run's own default
    std::string prefsType;  // prefs set: int, float or string
    std::string servicesUrl;  // a services server for every outside service; empty: the embedded default
    std::vector<std::string> commandLine;  // the words as given, for the events log's run line

    // serve-services: where it listens, its data folder, and the country it reports
    std::string host = "127.0.0.1";
    int port = 0;
    std::string dataDir;
    std::string country = "US";
    std::string region;

    // preview: the car model, parts, paint and picture file
    std::string car;
    std::vector<std::string> parts;
    std::optional<uint32_t> color;  // 0xRRGGBB
    bool dirty = false;
    std::string outPath;
    // preview of a character instead: its figure, the clip it plays and how far into it
    std::string figure;
    std::string clip;
    double clipTime = 0;
};

struct ParseResult {
    Options options;
    std::string error;  // names the option and what is wrong; empty on success
    bool ok() const { return error.empty(); }
};

// `args` excludes the program name. Accepts "--name value" and "--name=value"; "--" ends options.
ParseResult parseOptions(const std::vector<std::string>& args);

const char* usage();

}  // namespace rs::app
