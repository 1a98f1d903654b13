// The game's logic for one frame of a run on the busiest level (Level_44, the most objects of the
// 45), headless: the whole game as installed, the bot finger steering, the car driving along the
// road. Measured as a headless run plays it (no draws collected), and apart from it with the
// renderer collecting draws for the null device, which only a run that keeps pictures pays.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"

namespace {

constexpr const char* kBusiestLevel = "Level_44";

void runBusiestLevel(benchmark::State& state, bool collectDraws) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rs_bench_level_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        rs::Engine e;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        installGame(e, s);
        e.system<rs::Reachability>().setOverride(true);
        e.system<rs::UiSystem>().setDrawing(false);
        e.system<rs::Renderer>().enabled = collectDraws;
        e.system<Autoplayer>().setPlaying(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        driver.runUntil([] { return static_cast<bool>(PlayerCon::ins); }, 60 * 20);
        const auto& levels = e.system<GameContent>().registry().levels;
        const auto busiest = std::find(levels.begin(), levels.end(), kBusiestLevel);
        if (busiest == levels.end()) {
            state.SkipWithError("the busiest level is not in the registry");
            return;
        }
        DataManager::ins->gameData.level = static_cast<int>(busiest - levels.begin());
        e.scenes().loadScene(2);
        driver.runUntil([] { return PlayerCon::ins && PlayerCon::ins->isMovable; }, 60 * 20);
        const std::string level = MapInstance::Cur ? MapInstance::Cur->gameObject().name() : "none";
        for (auto _ : state) {
            if (PlayerCon::ins->IsEndRunning) {
                state.PauseTiming();
                PlayerCon::ins->transform().setPosition({0, 0, 0});
                PlayerCon::ins->IsEndRunning = false;
                PlayerCon::ins->StartRunning();
                state.ResumeTiming();
            }
            e.tick(1.0 / 60.0);
        }
        state.SetLabel(level);
        state.counters["objects"] = static_cast<double>(e.objectCount());
    }
    std::filesystem::remove_all(dir);
}

void BM_LogicFrameBusiestLevel(benchmark::State& state) { runBusiestLevel(state, false); }
void BM_LogicFrameBusiestLevelCollectingDraws(benchmark::State& state) { runBusiestLevel(state, true); }
BENCHMARK(BM_LogicFrameBusiestLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogicFrameBusiestLevelCollectingDraws)->Unit(benchmark::kMicrosecond);

}  // namespace
