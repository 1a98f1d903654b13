// Loading the game's content at start-up: with the check of every template, with a stamp saying
// the same content passed it before, and the content version alone (what a stamped start adds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/content/ContentStamp.h"
#include "engine/core/Engine.h"
#include "game/core/GameContent.h"

namespace {

std::filesystem::path stampFile() {
    return std::filesystem::temp_directory_path() / ("rs_bench_content_" + std::to_string(::getpid()) + ".stamp");
}

void BM_LoadContentChecked(benchmark::State& state) {
    const std::filesystem::path folder = GameContent::defaultFolder();
    for (auto _ : state) {
        rs::Engine e;
        GameContent content(e);
        content.load(folder);
        benchmark::DoNotOptimize(content.registry().levels.size());
    }
}
BENCHMARK(BM_LoadContentChecked)->Unit(benchmark::kMillisecond);

void BM_LoadContentStamped(benchmark::State& state) {
    const std::filesystem::path folder = GameContent::defaultFolder();
    const std::filesystem::path stamp = stampFile();
    {
        // The check's verdict is what records the stamp.
        rs::Engine e;
        GameContent content(e);
        content.load(folder, stamp);
        content.awaitCheck();
    }
    for (auto _ : state) {
        rs::Engine e;
        GameContent content(e);
        content.load(folder, stamp);
        benchmark::DoNotOptimize(content.registry().levels.size());
    }
    std::filesystem::remove(stamp);
}
BENCHMARK(BM_LoadContentStamped)->Unit(benchmark::kMillisecond);

// One level read and built as a level load does: its file read again each time (the game lets a
// level's parsed form go once built), the looks it includes read once and kept.
void BM_BuildLevel(benchmark::State& state) {
    const std::filesystem::path folder = GameContent::defaultFolder();
    const std::filesystem::path stamp = stampFile();
    rs::Engine e;
    GameContent& content = e.system<GameContent>();
    content.load(folder, stamp);
    content.awaitCheck();
    for (auto _ : state) {
        rs::GameObject& level = content.instantiate("Level_43");
        benchmark::DoNotOptimize(&level);
        state.PauseTiming();
        e.destroyImmediate(level);
        state.ResumeTiming();
    }
    std::filesystem::remove(stamp);
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond);

void BM_ContentVersion(benchmark::State& state) {
    const std::filesystem::path folder = GameContent::defaultFolder();
    for (auto _ : state) benchmark::DoNotOptimize(rs::contentVersion(folder, "salt"));
}
BENCHMARK(BM_ContentVersion)->Unit(benchmark::kMicrosecond);

}  // namespace
