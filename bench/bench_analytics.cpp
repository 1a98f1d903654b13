// The frame thread's cost of logging an analytics event: to the events log alone (the embedded
// default), and with a services server connected (the event also waits in memory for the end of
// the frame). The end-of-frame store is measured apart: one transaction per frame that logged
// anything, whatever the number of events.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/services/AnalyticsManager.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
    fs::path dir = fs::temp_directory_path() / ("rs_bench_analytics_" + std::to_string(::getpid()));
    rs::Engine engine;
    AnalyticsManager* analytics = nullptr;

    explicit Setup(bool server) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        rs::Services& s = engine.system<rs::Services>();
        s.eventLog().open((dir / "events.jsonl").string());
        s.setPrefsPath((dir / "prefs.db").string());
        // Offline: the events stay queued, so only the game's side is measured.
        engine.system<rs::Reachability>().setOverride(false);
        if (server) s.connect(rs::ServiceEndpoint{"http://127.0.0.1:9"});
        analytics = &engine.createGameObject("analytics").addComponent<AnalyticsManager>();
        analytics->isDebugBuild = false;
    }
    ~Setup() { fs::remove_all(dir); }
};

// Logs `perFrame` events in its update, as game code does: the events are measured where they run.
struct Logger : rs::Component {
    int perFrame = 100;
    void update() override {
        for (int i = 0; i < perFrame; ++i) AnalyticsManager::Ins->level_complete("12", 48);
    }
};

// One frame per iteration; "per_event" is the frame's cost over its events (the end-of-frame
// write of the log, and the store when a server is connected, included).
void logEvents(benchmark::State& state, bool server) {
    Setup s(server);
    Logger& logger = s.engine.createGameObject("logger").addComponent<Logger>();
    logger.perFrame = static_cast<int>(state.range(0));
    s.engine.tick(1.0 / 60);
    for (auto _ : state) s.engine.tick(1.0 / 60);
    state.counters["per_event"] = benchmark::Counter(static_cast<double>(state.iterations()) * logger.perFrame,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LogEventToTheEventsLog(benchmark::State& state) { logEvents(state, false); }
BENCHMARK(BM_LogEventToTheEventsLog)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_LogEventWithAServer(benchmark::State& state) { logEvents(state, true); }
BENCHMARK(BM_LogEventWithAServer)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

// The end of a frame that logged one event: the transaction that keeps it.
void BM_EndOfFrameStoreOfOneEvent(benchmark::State& state) {
    Setup s(true);
    rs::EventOutbox& outbox = *s.engine.system<rs::Services>().outbox();
    for (auto _ : state) {
        state.PauseTiming();
        s.engine.system<rs::Services>().analytics().logEvent("level_start", {{"level", std::string("12")}});
        state.ResumeTiming();
        outbox.commit();
    }
}
BENCHMARK(BM_EndOfFrameStoreOfOneEvent)->Unit(benchmark::kMicrosecond);

}  // namespace
