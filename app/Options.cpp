/*
 * Turns the words of the command line into an Options record, or into one error message. The work
 * has two stages: a scan sorts the arguments into plain words, flags and options with a value,
 * storing values through setValue as it goes; then the first plain word picks the command and the
 * combination of options is checked. The first error in the scan ends it, so the second stage sees
 * only values that passed on their own. Number parsing goes through from_chars, which ignores the
 * locale.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>

#include "engine/render/Renderer.h"

namespace rs::app {
namespace {

// Puts user text in error messages between quotes, so an empty or blank value still shows.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Succeeds only when the whole text is one number. from_chars skips no leading spaces and takes no
// '+', and the ptr == end test refuses a tail, so " 12", "+12" and "12x" fail; a number too large
// for T fails through ec. With "12x" out has already become 12, so a caller must not use it after
// false.
template <class T>
bool parseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Like parseWhole, but the result must also be finite: from_chars reads "inf" and "nan" as valid
// doubles, and a NaN would slip past range tests such as s <= 0, since comparisons with it are
// false.
bool parseReal(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(out);
}

// "WxH", each side 1..16384.
bool parseScreen(const std::string& text, int& w, int& h) {
    // Splits at the first x only. "1080x2400x3" leaves "2400x3" as the height and "1080x" leaves
    // an empty one; parseWhole refuses both.
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    const std::string ws = text.substr(0, x), hs = text.substr(x + 1);
    return parseWhole(ws, w) && parseWhole(hs, h) && w >= 1 && h >= 1 && w <= 16384 && h <= 16384;
}

// The options that need a value. A new name here also needs its own branch in setValue: without
// one it drops into the last branch there and is stored as the screenshot folder.
constexpr const char* kValued[] = {"--levels", "--frames", "--seconds", "--seed", "--prefs", "--events",
                                   "--screen", "--screenshot-dir", "--screenshot-every", "--render-scale", "--type",
                                   "--car", "--parts", "--color", "--out", "--audio-out",
                                   "--figure", "--clip", "--time", "--ads", "--services", "--host", "--port",
                                   "--data", "--country", "--region", "--ad-fill",
                                   "--ad-config"};

bool isValued(const std::string& name) {
    for (const char* v : kValued)
        if (name == v) return true;
    return false;
}

// At 60 frames a second this comes to 6e10 frames, too many for a 32-bit int but far inside a long
// long.
constexpr double kMaxSeconds = 1e9;

// Stores one option's value; returns what was expected when the value does not fit.
const char* setValue(Options& o, const std::string& name, const std::string& v) {
    // Both are read as long long, but levels is kept in an int, so it alone needs the upper bound
    // before the cast.
    if (name == "--levels" || name == "--frames") {
        long long n;
        if (!parseWhole(v, n) || n < 1 || (name == "--levels" && n > std::numeric_limits<int>::max()))
            return "a whole number of at least 1";
        if (name == "--levels")
            o.levels = static_cast<int>(n);
        else
            o.frames = n;
    } else if (name == "--seconds" || name == "--screenshot-every") {
        double s;
        if (!parseReal(v, s) || s <= 0) return "a number of seconds above 0";
        // Far beyond any run, yet its frame count still fits.
        if (name == "--seconds" && s > kMaxSeconds) return "at most 1000000000 seconds";
        (name == "--seconds" ? o.seconds : o.screenshotEvery) = s;
    } else if (name == "--render-scale") {
        double s;
        if (!parseReal(v, s)) return "a scale from 0.05 to 4";
        // Narrowed before the range test, so the value tested is the value stored. It matters at
        // the edges: 0.05 as a double is slightly smaller than 0.05f, so comparing the double with
        // a float limit could refuse the very bound the message names.
        const float scale = static_cast<float>(s);
        if (scale < Renderer::kMinRenderScale || scale > Renderer::kMaxRenderScale) return "a scale from 0.05 to 4";
        o.renderScale = scale;
    } else if (name == "--seed") {
        // The type of o.seed does the range check: from_chars accepts no minus sign for an
        // unsigned type and reports 2^64 as out of range.
        if (!parseWhole(v, o.seed)) return "a whole number from 0 to 18446744073709551615";
    } else if (name == "--screen") {
        // Read into locals so that width and height are set together or not at all. The shape
        // check at the end of parseOptions reads the height whenever the width is present.
        int w, h;
        if (!parseScreen(v, w, h)) return "WIDTHxHEIGHT in pixels, such as 1080x2400";
        o.screenWidth = w;
        o.screenHeight = h;
    } else if (name == "--type") {
        if (v != "int" && v != "float" && v != "string") return "int, float or string";
        o.prefsType = v;
    } else if (name == "--ads") {
        if (v != "watch" && v != "fail" && v != "none") return "watch, fail or none";
        o.ads = v;
    } else if (name == "--services") {
        // scheme is the length of the matched prefix, 7 or 8, or 0 when neither matches; rfind
        // with position 0 tests only the start of the text. An address no longer than its prefix
        // has no host and is refused.
        const size_t scheme = v.rfind("http://", 0) == 0 ? 7 : v.rfind("https://", 0) == 0 ? 8 : 0;
        if (scheme == 0 || v.size() == scheme)
            return "an http:// or https:// address, such as http://127.0.0.1:8080";
        o.servicesUrl = v.back() == '/' ? v.substr(0, v.size() - 1) : v;
    } else if (name == "--port") {
        // Parsed straight into o.port, which can therefore hold a refused number such as 70000;
        // the returned message makes parseOptions fail before it is looked at again.
        if (!parseWhole(v, o.port) || o.port < 0 || o.port > 65535) return "a port from 0 (any free one) to 65535";
    } else if (name == "--country") {
        // The casts are needed because isalpha and toupper are undefined for negative values,
        // which a plain char can have for bytes above 127.
        if (v.size() != 2 || !std::isalpha(static_cast<unsigned char>(v[0])) || !std::isalpha(static_cast<unsigned char>(v[1])))
            return "a two-letter country code, such as RU";
        // The braces build a string of two characters, so "ru" is stored as "RU".
        o.country = {static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))),
                     static_cast<char>(std::toupper(static_cast<unsigned char>(v[1])))};
    } else if (name == "--region") {
        // Any text is accepted, also an empty one, which equals the default and so counts as not
        // given in the later checks.
        o.region = v;
    } else if (name == "--host") {
        if (v.empty()) return "an address to listen on, such as 127.0.0.1";
        o.host = v;
    } else if (name == "--ad-fill") {
        double share;
        if (!parseReal(v, share) || share < 0 || share > 1) return "a share of loads from 0 to 1";
        o.adFill = share;
    } else if (name == "--ad-config") {
        if (v.empty()) return "a JSON file of the ad services' behaviour";
        o.adConfigPath = v;
    } else if (name == "--car") {
        if (v.empty()) return "a car type";
        o.car = v;
    } else if (name == "--figure" || name == "--clip") {
        if (v.empty()) return name == "--figure" ? "a character name" : "a clip name";
        (name == "--figure" ? o.figure : o.clip) = v;
    } else if (name == "--time") {
        double s;
        if (!parseReal(v, s) || s < 0) return "a number of seconds, 0 or more";
        // Reached frame by frame, so bounded like a run's length.
        if (s > kMaxSeconds) return "at most 1000000000 seconds";
        o.clipTime = s;
    } else if (name == "--parts") {
        // A repeated --parts replaces the earlier list instead of adding to it.
        o.parts.clear();
        // The test is <= so that an empty last piece still gets a pass. "A,B" gives A with the
        // comma at 1, then B up to the end at 3, and start becomes 4, which stops the loop. For
        // "A," the second pass begins at 2, the end of the text, finds an empty name and fails; an
        // empty value fails the same way on the first pass.
        for (size_t start = 0; start <= v.size();) {
            const size_t comma = std::min(v.find(',', start), v.size());
            if (comma == start) return "part names separated by commas, such as Part_12,Part_40";
            o.parts.push_back(v.substr(start, comma - start));
            start = comma + 1;
        }
    } else if (name == "--color") {
        uint32_t rgb = 0;
        // One leading '#' is optional. Exactly six digits must remain, so the short form "F80" is
        // refused, and "0x1234" fails because from_chars takes no 0x prefix and stops at the x.
        const std::string hex = !v.empty() && v[0] == '#' ? v.substr(1) : v;
        const char* end = hex.data() + hex.size();
        auto [ptr, ec] = std::from_chars(hex.data(), end, rgb, 16);
        if (hex.size() != 6 || ec != std::errc() || ptr != end) return "a colour RRGGBB, such as FF8800";
        o.color = rgb;
    } else {
        // What is left are the path options. The chain below names all but --screenshot-dir, which
        // is its final case.
        if (v.empty()) return "a path";
        (name == "--prefs"    ? o.prefsPath
         : name == "--events" ? o.eventsPath
         : name == "--out"    ? o.outPath
         : name == "--audio-out" ? o.audioOut
         : name == "--data"   ? o.dataDir
                              : o.screenshotDir) = v;
    }
    return nullptr;
}

}  // namespace

// The defaults quoted in this text for the seed, port, country and host are set in Options, so a
// change there has to be repeated here.
const char* usage() {
    return "usage: roadsmith [options]\n"
           "       roadsmith prefs list | get KEY | set KEY VALUE --type int|float|string | delete KEY\n"
           "       roadsmith check-content [FOLDER]\n"
           "       roadsmith notifications [--prefs PATH]   the reminders scheduled, by local fire time\n"
           "       roadsmith preview --car TYPE [--parts Part_12,Part_40] [--color RRGGBB] [--dirty] --out FILE.png\n"
           "       roadsmith preview --figure NAME [--clip CLIP] [--time SECONDS] --out FILE.png\n"
           "       roadsmith serve-services [--port N] [--data DIR] [--country CC] [--region NAME] [--host ADDR]\n"
           "\n"
           "options:\n"
           "  --headless                  run without a window\n"
           "  --autoplay                  a bot finger plays the levels\n"
           "  --levels N                  play N levels, then quit\n"
           "  --frames N                  run N frames, then quit\n"
           "  --seconds S                 run S seconds of frames, then quit\n"
           "  --seed N                    seed of the random source (default 1)\n"
           "  --prefs PATH                stored settings database\n"
           "  --events PATH               analytics events log (JSON lines)\n"
           "  --screen WxH                device size in pixels (default 1080x2400; a run needs at least\n"
           "                              16:9 tall)\n"
           "  --screenshot-dir DIR        write screenshots here\n"
           "  --screenshot-every SECONDS  screenshot interval (needs --screenshot-dir)\n"
           "  --render-scale S            draw frames at S times the device size (a window draws\n"
           "                              at its shown size, at most 0.5; software-drawn\n"
           "                              screenshots at 0.5)\n"
           "  --offline                   the network is unreachable\n"
           "  --verbose                   also log information lines (warnings and errors always)\n"
           "  --devtools                  open the cheat panel and the frame-rate window (F1 or five\n"
           "                              quick taps in the top-left corner open the panel in a window)\n"
           "  --audio-out FILE.wav        write the game's sound mix to a WAV file instead of playing it\n"
           "  --ads watch|fail|none       test ads: shown and closable (default), failing, or none to show\n"
           "  --services URL              a services server (roadsmith serve-services) for analytics,\n"
           "                              attribution, the remote configuration and the country\n"
           "  --port N                    serve-services: the port (default 0: any free one)\n"
           "  --data DIR                  serve-services: remote.json and the events store\n"
           "  --country CC                serve-services: the country it reports (default US)\n"
           "  --region NAME               serve-services: the region name of the geolocation record\n"
           "  --host ADDR                 serve-services: the address to listen on (default 127.0.0.1)\n"
           "  --ad-fill F                 the share of test ad loads that fill, 0 to 1 (default 1)\n"
           "  --ad-config FILE            the test ad services' fill, load time, display failures and\n"
           "                              revenue per service and format (JSON)\n"
           "  --car TYPE                  preview: the car model (Sedan, Truck, Bike, ...)\n"
           "  --parts LIST                preview: part types to put on, separated by commas\n"
           "  --color RRGGBB              preview: paint colour\n"
           "  --dirty                     preview: a dirty car\n"
           "  --out FILE.png              preview: the picture to write\n"
           "  --figure NAME               preview: a character (Dapperman, Girl1, Zombie, ...) or a hazard (Wall, Bomb, ...)\n"
           "  --clip CLIP                 preview: the clip the character plays (Idle, Run, Dance3, ...)\n"
           "  --time SECONDS              preview: how far into the clip\n"
           "  --help                      show this text\n"
           "\n"
           "Put -- before a key or value that starts with '-'.\n";
}

// Works from left to right, so a single-valued option given twice keeps its last value. The
// command is chosen only after the scan, which is why options may stand before or after it.
ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    o.commandLine = args;
    // The pointers lead into r.options itself, so setting a flag through the map fills in the
    // result directly.
    const std::map<std::string, bool*, std::less<>> flags = {
        {"--headless", &o.headless}, {"--autoplay", &o.autoplay}, {"--offline", &o.offline}, {"--dirty", &o.dirty},
        {"--verbose", &o.verbose}, {"--devtools", &o.devtools}};

    std::vector<std::string> words;
    bool optionsEnded = false;
    bool help = false;
    // The r.ok() test ends the scan at the first error, so later arguments cannot replace that
    // message.
    for (size_t i = 0; i < args.size() && r.ok(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and an empty argument count as words. A negative number does not: "prefs set
        // KEY -5 --type int" fails on the unknown option '-5', while "prefs set --type int -- KEY
        // -5" passes it on as a word.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            words.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const auto eq = arg.find('=');
        // Without a '=' eq is npos and substr returns the whole argument. Only the first '='
        // splits, so "--prefs=a=b" has the value "a=b".
        const std::string name = arg.substr(0, eq);
        if (name == "--help" || name == "-h") {
            // Only noted here: the scan goes on, so a wrong option elsewhere on the line is
            // reported instead of the help.
            help = true;
        } else if (auto f = flags.find(name); f != flags.end()) {
            if (eq != std::string::npos)
                r.error = name + " takes no value";
            else
                *f->second = true;
        } else if (isValued(name)) {
            // A value is missing only when the option is the last argument and has no '='.
            // "--out=" has an empty value, which setValue judges.
            if (eq == std::string::npos && i + 1 >= args.size()) {
                r.error = name + ": missing value";
            } else {
                // The next argument is taken whatever it starts with, and ++i keeps the loop from
                // reading it again. "--time -1" thus reaches setValue and gets the message about
                // its range.
                const std::string value = eq != std::string::npos ? arg.substr(eq + 1) : args[++i];
                // The returned text completes the sentence, as in "--ads: expected watch, fail or
                // none, got 'x'".
                if (const char* expected = setValue(o, name, value))
                    r.error = name + ": expected " + expected + ", got " + quoted(value);
            }
        } else {
            r.error = "unknown option " + quoted(arg);
        }
    }
    // Leaves before the combination rules, which would otherwise write over the scan's message.
    if (!r.ok()) return r;

    // Help wins over a command word and skips the combination rules, so "preview --help" does not
    // complain about a missing --car.
    if (help) {
        o.command = Options::Command::Help;
        return r;
    }
    if (!words.empty()) {
        if (words[0] == "prefs")
            o.command = Options::Command::Prefs;
        else if (words[0] == "check-content")
            o.command = Options::Command::CheckContent;
        else if (words[0] == "preview")
            o.command = Options::Command::Preview;
        else if (words[0] == "serve-services")
            o.command = Options::Command::ServeServices;
        else if (words[0] == "notifications")
            o.command = Options::Command::Notifications;
        else
            r.error = "unknown command " + quoted(words[0]);
        // The command word itself is left out: for "prefs get KEY" arguments holds "get" and
        // "KEY".
        o.arguments.assign(words.begin() + 1, words.end());
    }
    const bool serving = o.command == Options::Command::ServeServices;
    // Use of these options is recognised by a value other than the default, so "--port 0" counts
    // as not given. The literals must stay equal to the defaults in Options.
    const bool serverOption = o.host != "127.0.0.1" || o.port != 0 || !o.dataDir.empty() || o.country != "US" ||
                              !o.region.empty();
    // Only the first broken rule in this chain is reported. Optional values are tested for being
    // present, so --color 000000 counts as given. For a preview, car.empty() == figure.empty()
    // holds when neither or both are named, and both cases are refused. The shape test
    // cross-multiplies in long long to avoid rounding and overflow: 1080x1920 gives 17280 on both
    // sides and passes, 1080x1900 gives 17100 against 17280 and fails.
    if (o.frames && o.seconds) r.error = "--frames and --seconds: give one of them";
    else if (!serving && serverOption) r.error = "--host, --port, --data, --country and --region: only for 'serve-services'";
    else if (!o.servicesUrl.empty() && o.command != Options::Command::Run) r.error = "--services: only for a game run";
    else if (o.screenshotEvery && o.screenshotDir.empty()) r.error = "--screenshot-every: needs --screenshot-dir";
    else if (!o.prefsType.empty() && o.command != Options::Command::Prefs) r.error = "--type: only for 'prefs set'";
    else if (o.command == Options::Command::Preview && o.car.empty() == o.figure.empty())
        r.error = "preview: needs --car TYPE or --figure NAME";
    else if (!o.figure.empty() && (!o.parts.empty() || o.color || o.dirty))
        r.error = "--parts, --color and --dirty: only for a car preview";
    else if (o.figure.empty() && !o.clip.empty()) r.error = "--clip: only with --figure";
    else if (o.command == Options::Command::Preview && o.outPath.empty()) r.error = "preview: needs --out FILE.png";
    else if (o.command != Options::Command::Preview && (!o.car.empty() || !o.parts.empty() || o.color || o.dirty ||
                                                        !o.outPath.empty() || !o.figure.empty() || !o.clip.empty()))
        r.error = "--car, --figure, --clip, --parts, --color, --dirty and --out: only for 'preview'";
    // The screens are laid out on a 1080x1920 reference; a shorter screen would cut them off.
    else if (o.command == Options::Command::Run && o.screenWidth &&
             static_cast<long long>(*o.screenHeight) * 9 < static_cast<long long>(*o.screenWidth) * 16)
        r.error = "--screen: the game is laid out for a phone held upright, at least 16:9 tall such as 1080x1920; " +
                  std::to_string(*o.screenWidth) + "x" + std::to_string(*o.screenHeight) + " is too wide for its height";
    // The options may be partly filled even when there is an error, so a caller has to test ok()
    // before using them.
    return r;
}

}  // namespace rs::app
