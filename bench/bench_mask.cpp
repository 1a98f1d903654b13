// The brush station's work on a 720x1280 mask: the stamps of one stroke (a fast 100-pixel drag with
// a 64-pixel brush: 7 stamps) and the read-back with its alpha sum, on the software rasteriser
// (offscreen GL ES) and on the null device (main memory).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/MaskStamp.h"
#include "engine/render/Renderer.h"

namespace {

using namespace rs;

constexpr int kW = 720;
constexpr int kH = 1280;
constexpr float kFootprint = 64.0f * 1.72f;
constexpr float kSpacing = 64.0f * 0.25f;

struct MaskScene {
    Engine engine;
    std::unique_ptr<Window> window;
    std::shared_ptr<RenderTexture> mask = std::make_shared<RenderTexture>(kW, kH, false);
    std::shared_ptr<Material> stamp = MaskStamp::material(Vec2(kFootprint), Vec2(kW, kH));
    bool gl;

    explicit MaskScene(bool withGl) : gl(withGl) {
        const auto cache = std::filesystem::temp_directory_path() / "rs_bench_shader_cache";
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 0);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine.system<Screen>().setSize(kW, kH);
        if (gl) window = std::make_unique<Window>(engine, WindowOptions{.title = "bench", .offscreen = true});
        Image dirt(kW, kH);
        for (size_t i = 3; i < dirt.pixels.size(); i += 4) dirt.pixels[i] = 255;
        mask->upload(dirt);
        renderer().clear(mask, Vec4(1));  // the upload lands before timing starts
    }
    Renderer& renderer() { return engine.system<Renderer>(); }
    // One stroke point 100 pixels on from the last, filled in as the brush screen does.
    int stroke(Vec2 from, Vec2 to) {
        const int n = static_cast<int>(std::ceil(glm::distance(from, to) / kSpacing));
        for (int i = 1; i <= n; ++i) {
            stamp->setVector(MaskStamp::posId(), Vec4(from + (to - from) * (static_cast<float>(i) / n), 0, 0));
            renderer().drawMeshNow(mask, *MaskStamp::quad(), *stamp);
        }
        return n;
    }
    void finish() {
        if (gl) glFinish();
    }
};

void strokeStamps(benchmark::State& state) {
    MaskScene scene(state.range(0) != 0);
    float y = 100.0f;
    int stamps = 0;
    for (auto _ : state) {
        stamps += scene.stroke({200, y}, {300, y});
        scene.finish();  // the stamps are drawn, not just queued
        y = y > 1100.0f ? 100.0f : y + 37.0f;
    }
    state.counters["stamps/stroke"] = static_cast<double>(stamps) / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) ? "gles3 offscreen" : "null device");
}
BENCHMARK(strokeStamps)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void readBackAndSum(benchmark::State& state) {
    MaskScene scene(state.range(0) != 0);
    scene.stroke({200, 600}, {300, 600});
    uint64_t sum = 0;
    int polls = 0;
    for (auto _ : state) {
        auto request = scene.renderer().requestReadback(*scene.mask);
        while (request->state() == ReadbackRequest::State::Pending) {
            scene.renderer().device().pollReadbacks();
            ++polls;
        }
        sum = MaskStamp::alphaSum(request->image());
        benchmark::DoNotOptimize(sum);
    }
    state.counters["polls"] = static_cast<double>(polls) / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) ? "gles3 offscreen" : "null device");
}
BENCHMARK(readBackAndSum)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
