// The engine note in the game's own mix, with a finger that holds, lifts and holds again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Input.h"
#include "engine/platform/Reachability.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/runner/PlayerCon.h"

namespace {

// The WAV header is skipped without being read, so this has to equal the rate of the recording, or
// every measured pitch is scaled.
constexpr double kRate = 44100.0;
constexpr int kFramesPerWindow = 6;  // 0.1 s at 60 frames a second
// One crossing in a window counts as 1 / 0.1 = 10 Hz, so pitches come in steps of 10 and the
// bounds in the test must allow for that.
constexpr double kWindow = kFramesPerWindow / 60.0;
constexpr double kHumLevel = 0.18;   // the hum after the low-pass is about 0.25
constexpr double kFullHz = 110.0;    // a sedan's hum at full pitch

// Upward zero crossings per 0.1 s window of the left channel after a low-pass that keeps the
// hum's fundamental; a window too quiet for the hum reads 0.
std::vector<double> notes(const std::filesystem::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A one-pole low-pass at 250 Hz, about 0.965 per sample. Applied twice it keeps roughly 0.84
    // of a 110 Hz tone and cuts higher harmonics, which would add crossings of their own, much
    // harder.
    const double a = std::exp(-2.0 * M_PI * 250.0 / kRate);
    const size_t window = static_cast<size_t>(kRate * kWindow + 0.5);
    // The filter state and the last sample carry over from window to window, so no window starts
    // with a transient and a crossing on a boundary is counted once.
    double y1 = 0, y2 = 0, last = 0, energy = 0;
    int ups = 0;
    size_t n = 0;
    std::vector<double> hz;
    // Samples follow a 44-byte header, and each step of 4 bytes is one stereo frame of 16-bit
    // samples, left first. An incomplete last frame is ignored, and so is a last window short of
    // 4410 samples.
    for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
        const auto lo = static_cast<uint8_t>(bytes[i]), hi = static_cast<uint8_t>(bytes[i + 1]);
        // The cast to int16_t restores the sign: bytes FF FF join to 65535, which becomes -1.
        const double x = static_cast<int16_t>(lo | (hi << 8)) / 32768.0;
        y1 = (1 - a) * x + a * y1;
        y2 = (1 - a) * y1 + a * y2;
        ups += last < 0 && y2 >= 0;
        energy += y2 * y2;
        last = y2;
        if (++n == window) {
            hz.push_back(std::sqrt(energy / static_cast<double>(window)) < kHumLevel ? 0.0 : ups / kWindow);
            n = 0;
            ups = 0;
            energy = 0;
        }
    }
    return hz;
}

TEST(EngineNote, RisesWhileTheFingerHoldsAndFallsAwayWhenItLifts) {
    const auto dir = std::filesystem::temp_directory_path() / ("rs_engine_note_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto wav = dir / "note.wav";
    long long pressFrame = 0, liftFrame = 0, againFrame = 0;
    {
        // The engine lives only in this block, so it is destroyed, mixer included, before the
        // recording is read back.
        rs::Engine engine;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        s.eventsPath = (dir / "events.jsonl").string();
        s.ads = "fail";
        installGame(engine, s);
        GameData saved = GameData::NewGameValues();
        saved.isMusicOn = false;  // the engine and the effects are all that sound
        saved.isSoundOn = true;
        engine.system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
        engine.system<rs::Services>().prefs().setInt("InToGame", 1);
        engine.system<rs::Reachability>().setOverride(true);
        // Recording starts before the first frame is driven, because the lookup further down turns
        // a frame number directly into a window index.
        engine.system<rs::AudioMixer>().start(rs::AudioMixer::Output::File, wav.string());
        startGame(engine);
        rs::HeadlessDriver driver(engine);
        ASSERT_TRUE(driver.runUntil([] { return PlayerCon::ins != nullptr; }, 60 * 30).conditionMet);
        driver.runFrames(60 * 2);
        const rs::Screen& screen = engine.system<rs::Screen>();
        const rs::Vec2 thumb{screen.width() * 0.5f, screen.height() * 0.72f};
        rs::Input& input = engine.system<rs::Input>();
        // Round to whole windows, so each event starts one.
        auto toWindow = [&] { driver.runFrames((kFramesPerWindow - engine.time().frameCount % kFramesPerWindow) % kFramesPerWindow); };
        // At frame 125 this runs (6 - 5) % 6 = 1 frame to reach 126; on a multiple of 6 it runs
        // none.
        toWindow();
        pressFrame = engine.time().frameCount;
        input.push({rs::PointerEvent::Type::Down, 0, thumb});  // starts the run and holds it
        // 90 and 120 frames are 15 and 20 whole windows, so the lift and the second press also
        // fall on a window's start without rounding again.
        driver.runFrames(90);
        liftFrame = engine.time().frameCount;
        input.push({rs::PointerEvent::Type::Up, 0, thumb});
        driver.runFrames(120);
        againFrame = engine.time().frameCount;
        input.push({rs::PointerEvent::Type::Down, 0, thumb});
        driver.runFrames(90);
        ASSERT_TRUE(PlayerCon::ins && PlayerCon::ins->isRunNormal) << "running again";
    }
    const std::vector<double> hz = notes(wav);
    std::filesystem::remove_all(dir);
    // Frame 126 and 0.6 s give (126 + 36) / 6 = window 27. Beyond the recording the result is -1,
    // a value no window can hold.
    auto at = [&](long long frame, double seconds) {
        const size_t i = static_cast<size_t>((frame + static_cast<long long>(seconds * 60)) / kFramesPerWindow);
        return i < hz.size() ? hz[i] : -1.0;
    };
    // With steps of 10 Hz, this accepts readings of 100, 110 and 120.
    auto full = [](double f) { return std::abs(f - kFullHz) <= 12.0; };
    EXPECT_LT(at(pressFrame, -0.3), 10.0) << "idle before the run: nothing is heard";
    EXPECT_TRUE(at(pressFrame, 0.1) > 10.0 && at(pressFrame, 0.1) < 0.8 * kFullHz) << "rising: " << at(pressFrame, 0.1);
    EXPECT_TRUE(full(at(pressFrame, 0.6))) << "full pitch while the finger holds: " << at(pressFrame, 0.6);
    EXPECT_TRUE(full(at(pressFrame, 1.3))) << at(pressFrame, 1.3);
    const double falling = at(liftFrame, 0.3);
    // The upper bound is 93.5, so readings from 20 to 90 pass: lower than full pitch but still
    // audible.
    EXPECT_TRUE(falling > 10.0 && falling < 0.85 * kFullHz) << "falling once it lifts: " << falling;
    EXPECT_LT(at(liftFrame, 1.0), 10.0) << "gone within 0.76 s";
    EXPECT_LT(at(liftFrame, 1.8), 10.0) << "and quiet while the car stands";
    EXPECT_TRUE(full(at(againFrame, 0.6))) << "back to full pitch when it holds again: " << at(againFrame, 0.6);
}

}  // namespace
