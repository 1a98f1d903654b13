// The game's logic for one frame of the drag race, headless (no drawing): the whole game as
// installed, the bot shifting on the gauge, both cars on the strip, the camera following.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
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

void BM_RaceFrame(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("rs_bench_race_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        rs::Engine e;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        installGame(e, s);
        GameData saved = GameData::NewGameValues();
        saved.level = 1;  // the second level ends in a race
        e.system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
        e.system<rs::Reachability>().setOverride(true);
        e.system<rs::UiSystem>().setDrawing(false);
        e.system<Autoplayer>().setPlaying(true);
        startGame(e);
        rs::HeadlessDriver driver(e);
        driver.runUntil([] { return racing() && racing()->isRace; }, 60 * 150);
        for (auto _ : state) e.tick(1.0 / 60.0);
        state.counters["gear"] = racing() ? racing()->curGear : -1;
        state.counters["objects"] = static_cast<double>(e.objectCount());
    }
    std::filesystem::remove_all(dir);
}
// The race lasts about 1,200 frames from its start; these are its first 1,000.
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace
