// The game's logic for one frame of a run on the longest level, headless (no drawing): the whole
// game as installed, the bot finger steering, the car driving along the road's path.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"

namespace {

void BM_RunFrameLongestLevel(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rs_bench_level_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    rs::Engine e;
    GameSettings s;
    s.prefsPath = (dir / "prefs.db").string();
    installGame(e, s);
    e.system<rs::Reachability>().setOverride(true);
    e.system<rs::UiSystem>().setDrawing(false);
    e.system<Autoplayer>().setPlaying(true);
    startGame(e);
    rs::HeadlessDriver driver(e);
    driver.runUntil([] { return static_cast<bool>(PlayerCon::ins); }, 60 * 20);
    // The longest road is the last in the list.
    DataManager::ins->gameData.level = 2;
    e.scenes().loadScene(2);
    driver.runUntil([] { return PlayerCon::ins && PlayerCon::ins->isMovable; }, 60 * 20);
    const std::string level = MapInstance::Cur ? MapInstance::Cur->gameObject().name() : "none";
    long long frames = 0;
    for (auto _ : state) {
        if (PlayerCon::ins->IsEndRunning) {
            state.PauseTiming();
            PlayerCon::ins->transform().setPosition({0, 0, 0});
            PlayerCon::ins->IsEndRunning = false;
            PlayerCon::ins->StartRunning();
            state.ResumeTiming();
        }
        e.tick(1.0 / 60.0);
        ++frames;
    }
    state.SetLabel(level);
    state.counters["objects"] = static_cast<double>(e.objectCount());
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RunFrameLongestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
