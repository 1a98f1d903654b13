// Cost of a frame's tween update with 10,000 tweens running, ours beside the tween library Debian
// packages (libtweeny-dev, used here only) doing the same work.
#include <benchmark/benchmark.h>

#include <tweeny/tweeny.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

using namespace rs;

namespace {

constexpr int kTweens = 10000;

// Per step of one tween, from the items counted.
void reportPerStep(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kTweens);
    state.counters["per_step"] =
        benchmark::Counter(static_cast<double>(kTweens), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// Seconds of one loop of tween `i`: spread so the tweens do not all wrap on the same frame.
double loopSeconds(int i) { return 1.0 + (i % 7) * 0.1; }

// 10,000 float tweens from 0 to 1, eased OutQuad, restarting at the end, each writing its value
// to its own slot; stepped by 1/60 s. The same work in both, so the per-step costs compare.
void BM_FloatTweens_ours(benchmark::State& state) {
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    std::vector<float> values(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.fromTo(0.0f, 1.0f, loopSeconds(i), [&values, i](float v) { values[i] = v; })
            .setEase(Ease::OutQuad)
            .setLoops(-1);
    for (auto _ : state) {
        tweens.update(1.0 / 60, 1.0 / 60);
        benchmark::DoNotOptimize(values.data());
    }
    reportPerStep(state);
}
BENCHMARK(BM_FloatTweens_ours)->Unit(benchmark::kMicrosecond);

void BM_FloatTweens_tweeny(benchmark::State& state) {
    // Durations in microseconds: the library steps by whole units.
    constexpr int32_t kStep = 1000000 / 60;
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens.push_back(tweeny::from(0.0f)
                             .to(1.0f)
                             .during(static_cast<uint32_t>(loopSeconds(i) * 1e6))
                             .via(tweeny::easing::quadraticOut));
    std::vector<float> values(kTweens);
    for (auto _ : state) {
        for (int i = 0; i < kTweens; ++i) {
            tweeny::tween<float>& t = tweens[static_cast<size_t>(i)];
            values[static_cast<size_t>(i)] = t.step(kStep);
            if (t.progress() >= 1.0f) t.seek(0.0f);
        }
        benchmark::DoNotOptimize(values.data());
    }
    reportPerStep(state);
}
BENCHMARK(BM_FloatTweens_tweeny)->Unit(benchmark::kMicrosecond);

// Endless yoyo moves, one per object: the commonest tween in play.
void BM_TweenUpdate_Moves(benchmark::State& state) {
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = engine.createGameObject("mover").transform();
        tweens.move(t, {static_cast<float>(i % 100), 1, 5}, 1.0 + (i % 7) * 0.1).setLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) tweens.update(1.0 / 60, 1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate_Moves)->Unit(benchmark::kMicrosecond);

// A mix: value tweens, Euler spins, punches, straight and curved paths, and sequences.
void BM_TweenUpdate_Mixed(benchmark::State& state) {
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    std::vector<float> values(kTweens);
    int made = 0;
    for (int i = 0; made < kTweens; ++i) {
        Transform& t = engine.createGameObject("mover").transform();
        switch (i % 5) {
            case 0:
                tweens.fromTo(0.0f, 1.0f, 1.0, [&values, i](float v) { values[i] = v; }).setLoops(-1);
                break;
            case 1:
                tweens.rotate(t, Vec3(360, 0, 0), 0.5, RotateMode::Beyond360, TweenSpace::Local)
                    .setEase(Ease::Linear).setLoops(-1);
                break;
            case 2: tweens.punch(t, TransformProperty::Scale, Vec3(0.2f), 0.5).setLoops(-1); break;
            case 3:
                tweens.path(t, {{-2, 0, 0}, {2, 0, 0}, {0, 0, 0}}, 2.0, PathType::Linear, TweenSpace::Local)
                    .setEase(Ease::Linear).setLoops(-1);
                break;
            case 4: {
                Sequence seq = tweens.sequence();
                seq.append(tweens.scale(t, 0.0f, 0.3)).append(tweens.jump(t, {0, 0, 3}, 1.0f, 1, 0.5));
                seq.setLoops(-1);
                break;
            }
        }
        ++made;
    }
    for (auto _ : state) tweens.update(1.0 / 60, 1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdate_Mixed)->Unit(benchmark::kMicrosecond);

// The whole engine frame with the same moves (objects without components cost little else).
void BM_EngineTick_10kMoves(benchmark::State& state) {
    Engine engine;
    TweenManager& tweens = engine.system<TweenManager>();
    for (int i = 0; i < kTweens; ++i) {
        Transform& t = engine.createGameObject("mover").transform();
        tweens.move(t, {static_cast<float>(i % 100), 1, 5}, 1.0).setLoops(-1, LoopType::Yoyo);
    }
    for (auto _ : state) engine.tick(1.0 / 60);
}
BENCHMARK(BM_EngineTick_10kMoves)->Unit(benchmark::kMicrosecond);

}  // namespace
