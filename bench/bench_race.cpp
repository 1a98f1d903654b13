// One frame of the drag race: the game's logic headless (no drawing), and the frame drawn. The
// whole game as installed, the bot shifting on the gauge, both cars on the strip, the camera
// following.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/endings/CanvasRacing.h"
#include "game/runner/Autoplayer.h"

namespace {

CanvasRacing* racing() {
    return UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasRacing>() ? UIManager::ins->GetUICanvas<CanvasRacing>()
                                                                                : nullptr;
}

// Into the race of the second level; `drawn` opens an offscreen window at 720x1280 and draws.
template <class Body>
void inRace(benchmark::State& state, const char* tag, bool drawn, bool interface, Body body) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / (std::string(tag) + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        rs::Engine e;
        if (drawn) e.system<rs::Screen>().setSize(720, 1280);
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        installGame(e, s);
        std::unique_ptr<rs::Window> window;
        if (drawn) window = std::make_unique<rs::Window>(e, rs::WindowOptions{.title = "bench", .offscreen = true});
        GameData saved = GameData::NewGameValues();
        saved.level = 1;  // the second level ends in a race
        e.system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
        e.system<rs::Reachability>().setOverride(true);
        e.system<rs::UiSystem>().setDrawing(interface);
        e.system<Autoplayer>().setPlaying(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        driver.runUntil([] { return racing() && racing()->isRace; }, 60 * 150);
        if (!racing()) state.SkipWithError("the race never started");
        body(e);
        state.counters["gear"] = racing() ? racing()->curGear : -1;
        state.counters["objects"] = static_cast<double>(e.objectCount());
    }
    std::filesystem::remove_all(dir);
}

void BM_RaceFrame(benchmark::State& state) {
    inRace(state, "rs_bench_race_", false, false, [&](rs::Engine& e) {
        for (auto _ : state) e.tick(1.0 / 60.0);
    });
}

// The race drawn, with the interface over it or not. Run with LP_NUM_THREADS=2 for the two-core figure.
void BM_RaceDrawnFrame(benchmark::State& state, bool interface) {
    const auto cache = std::filesystem::temp_directory_path() / "rs_bench_shader_cache";
    setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 0);
    inRace(state, "rs_bench_race_drawn_", true, interface, [&](rs::Engine& e) {
        for (auto _ : state) {
            e.tick(1.0 / 60.0);
            glFinish();
        }
        state.counters["draws"] = e.system<rs::Renderer>().device().stats().draws;
    });
}

// The race lasts about 1,200 frames from its start; these are its first 1,000 (600 drawn).
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK_CAPTURE(BM_RaceDrawnFrame, with_interface, true)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();
BENCHMARK_CAPTURE(BM_RaceDrawnFrame, scene_only, false)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

}  // namespace
