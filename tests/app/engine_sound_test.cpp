// Listens to the engine in the game's own mix: a headless run writes it to a WAV file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

int run(const fs::path& dir, const std::vector<std::string>& args) {
    std::string command = "XDG_DATA_HOME=" + quote((dir / "xdg").string()) + " " + quote(RS_ROADSMITH_BINARY);
    for (const std::string& a : args) {
        command += ' ';
        command += quote(a);
    }
    command += " >/dev/null 2>" + quote((dir / "err").string());
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The left channel of a 16-bit stereo WAV written by the game.
std::vector<float> leftChannel(const fs::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
        const auto lo = static_cast<uint8_t>(bytes[i]), hi = static_cast<uint8_t>(bytes[i + 1]);
        out.push_back(static_cast<float>(static_cast<int16_t>(lo | (hi << 8))) / 32768.0f);
    }
    return out;
}

constexpr double kRate = 44100.0;
constexpr double kWindow = 0.1;
// The hum's level after the low-pass is about 0.25; the effects' low parts stay well under this.
constexpr double kHumLevel = 0.18;

// The note in each 0.1 s window, from upward zero crossings of the mix after a low-pass that
// keeps the engine's fundamental and damps the effects' higher sounds; smoothed by a median of 3.
// A window too quiet for the hum (the effects alone) reads 0.
std::vector<double> notePerWindow(const std::vector<float>& mix) {
    const double a = std::exp(-2.0 * M_PI * 250.0 / kRate);
    double y1 = 0, y2 = 0, last = 0;
    const size_t window = static_cast<size_t>(kRate * kWindow);
    std::vector<double> hz;
    int ups = 0;
    double energy = 0;
    for (size_t i = 0; i < mix.size(); ++i) {
        y1 = (1 - a) * mix[i] + a * y1;
        y2 = (1 - a) * y1 + a * y2;
        ups += last < 0 && y2 >= 0;
        energy += y2 * y2;
        last = y2;
        if ((i + 1) % window == 0) {
            hz.push_back(std::sqrt(energy / static_cast<double>(window)) < kHumLevel ? 0.0 : ups / kWindow);
            ups = 0;
            energy = 0;
        }
    }
    std::vector<double> smooth(hz);
    for (size_t i = 1; i + 1 < hz.size(); ++i) {
        double v[3] = {hz[i - 1], hz[i], hz[i + 1]};
        std::sort(v, v + 3);
        smooth[i] = v[1];
    }
    return smooth;
}

// A sedan's hum is 110 Hz at full pitch; it cruises at 0.6 of that.
constexpr double kFullHz = 110.0;

TEST(EngineSound, TheNoteRisesWithTheHeldFingerSettlesToCruiseAndFallsWhenTheCarStops) {
    const fs::path dir = fs::temp_directory_path() / ("rs_engine_wav_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string prefs = (dir / "p.db").string();
    // A saved game with the music off, so the engine and the effects are all that sound.
    ASSERT_EQ(run(dir, {"prefs", "set", "Data", R"({"dataKey":10320232,"level":0,"isMusicOn":false,"isSoundOn":true})",
                        "--type", "string", "--prefs", prefs}),
              0);
    ASSERT_EQ(run(dir, {"prefs", "set", "InToGame", "1", "--type", "int", "--prefs", prefs}), 0);
    const fs::path wav = dir / "engine.wav";
    ASSERT_EQ(run(dir, {"--headless", "--autoplay", "--levels", "1", "--prefs", prefs, "--audio-out", wav.string()}), 0);
    const std::vector<double> hz = notePerWindow(leftChannel(wav));
    fs::remove_all(dir);

    auto isFull = [](double f) { return std::abs(f - kFullHz) <= 12.0; };
    const auto first = std::find_if(hz.begin(), hz.end(), isFull);
    ASSERT_NE(first, hz.end()) << "the engine reaches full pitch once the finger holds";
    const size_t i0 = static_cast<size_t>(first - hz.begin());
    ASSERT_GE(i0, 5u);
    EXPECT_TRUE(std::any_of(hz.begin() + static_cast<long>(i0) - 5, first,
                            [](double f) { return f > 10.0 && f < 0.7 * kFullHz; }))
        << "it rose to full pitch through lower notes within half a second";

    // Held on: two seconds at full pitch, 2.96 s of settling, then cruising at 0.6.
    const size_t cruiseFrom = i0 + 55, cruiseTo = i0 + 85;
    ASSERT_LT(cruiseTo, hz.size());
    std::vector<double> cruise(hz.begin() + static_cast<long>(cruiseFrom), hz.begin() + static_cast<long>(cruiseTo));
    std::nth_element(cruise.begin(), cruise.begin() + static_cast<long>(cruise.size() / 2), cruise.end());
    EXPECT_NEAR(cruise[cruise.size() / 2], 0.6 * kFullHz, 8.0) << "the held run cruises at the neutral pitch";
    EXPECT_TRUE(isFull(hz[i0 + 15])) << "full pitch holds for two seconds";

    // The last stretch of half a second at full pitch is the ending's drive; when the car stops
    // the note falls away in 0.76 s.
    size_t iLast = 0;
    for (size_t i = cruiseTo; i + 5 < hz.size(); ++i)
        if (std::all_of(hz.begin() + static_cast<long>(i), hz.begin() + static_cast<long>(i) + 5, isFull)) iLast = i + 4;
    ASSERT_GT(iLast, cruiseTo) << "the ending drives the car on at full pitch";
    ASSERT_LT(iLast + 12, hz.size());
    EXPECT_LT(hz[iLast + 5], hz[iLast]) << "falling";
    EXPECT_LT(*std::min_element(hz.begin() + static_cast<long>(iLast), hz.begin() + static_cast<long>(iLast) + 12), 35.0)
        << "down to nothing within a second";
}

}  // namespace
