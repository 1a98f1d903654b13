// One engine frame with 1,000 objects: a trivial update each, and a three-level hierarchy that
// moves every transform and reads back its world position.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

struct Ticker : rs::Component {
    long long ticks = 0;
    void update() override { ++ticks; }
};

struct Mover : rs::Component {
    rs::Vec3 velocity{0.1f, 0.0f, 0.2f};
    float worldX = 0;
    void update() override {
        const float dt = static_cast<float>(engine().time().deltaTime);
        transform().setLocalPosition(transform().localPosition() + velocity * dt);
        transform().rotate({0.0f, 30.0f * dt, 0.0f});
        worldX += transform().position().x;  // world pose, derived through both parents
    }
};

void BM_FrameTrivialUpdates(benchmark::State& state) {
    rs::Engine engine;
    for (int i = 0; i < 1000; ++i) engine.createGameObject("o").addComponent<Ticker>();
    engine.tick(1.0 / 60.0);  // starts
    for (auto _ : state) engine.tick(1.0 / 60.0);
    state.counters["objects"] = static_cast<double>(engine.objectCount());
}
BENCHMARK(BM_FrameTrivialUpdates)->Unit(benchmark::kMicrosecond);

void BM_FrameHierarchyMoving(benchmark::State& state) {
    rs::Engine engine;
    // 10 roots, 9 children each, 10 grandchildren per child: 1,000 objects.
    for (int r = 0; r < 10; ++r) {
        rs::GameObject& root = engine.createGameObject("root");
        root.addComponent<Mover>();
        for (int c = 0; c < 9; ++c) {
            rs::GameObject& child = engine.createGameObject("child", &root.transform());
            child.addComponent<Mover>();
            for (int g = 0; g < 10; ++g) engine.createGameObject("leaf", &child.transform()).addComponent<Mover>();
        }
    }
    engine.tick(1.0 / 60.0);
    for (auto _ : state) engine.tick(1.0 / 60.0);
    state.counters["objects"] = static_cast<double>(engine.objectCount());
}
BENCHMARK(BM_FrameHierarchyMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
