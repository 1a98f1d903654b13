// What a save and an events-log line cost: the record written as the game writes it, under each
// locking mode, and one line appended to the events log.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/services/EventLog.h"
#include "engine/storage/Prefs.h"
#include "game/core/DataConvert.h"

namespace {

// The process id in the folder name keeps two runs at once apart. A file left under `name` is
// removed, so a benchmark function that is called again starts with no file.
std::filesystem::path scratch(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("rs_bench_storage_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir / name);
    return dir / name;
}

void BM_SaveRecord(benchmark::State& state) {
    const auto locking = state.range(0) ? rs::Prefs::Locking::Exclusive : rs::Prefs::Locking::Shared;
    const auto path = scratch(state.range(0) ? "exclusive.db" : "shared.db");
    GameData record = GameData::NewGameValues();
    {
        // The inner block ends the life of `prefs` before its folder is removed below.
        rs::Prefs prefs(path, locking);
        for (auto _ : state) {
            // Each pass changes the record, so no save repeats the text of the one before it.
            ++record.money;
            benchmark::DoNotOptimize(prefs.setString(DataConvert::key, DataConvert::Write(record)));
        }
    }
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_SaveRecord)->Arg(0)->Arg(1)->ArgName("exclusive")->Unit(benchmark::kMicrosecond);

void BM_EventLogLine(benchmark::State& state) {
    const auto path = scratch("events.jsonl");
    {
        // Opened outside the timed loop, so only the writes are measured; the block closes the log
        // before its folder goes.
        rs::EventLog log(path.string());
        const nlohmann::ordered_json line = {{"event", "level_start"}, {"params", {{"level", "3"}}}, {"frame", 120}};
        for (auto _ : state) log.write(line);
    }
    std::filesystem::remove_all(path.parent_path());
}
BENCHMARK(BM_EventLogLine)->Unit(benchmark::kMicrosecond);

}  // namespace
