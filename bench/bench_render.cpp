// Frame cost of the renderer at 720x1280 on the software rasteriser (offscreen GL ES), and the
// same scene on the null device (the renderer's own CPU work).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/Game.h"
#include "game/devtools/RaymarchCam.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/PlayerCon.h"

namespace {

using namespace rs;

// CPU seconds of the whole process, the rasteriser's threads included: on a busy machine this
// moves less than the wall time does.
double processCpuSeconds() {
    // User and system time are added, each timeval joined into one number: 2 s and 500000 us give
    // 2.5. Callers take the difference of two readings, since the total counts from the start of
    // the process.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// Members are destroyed in reverse order, so the window goes before the engine it was built on.
// The quads hold raw image pointers, and the images list is what keeps those images alive between
// frames.
struct Scene {
    Engine engine;
    std::unique_ptr<Window> window;
    std::vector<std::shared_ptr<Image>> images;
    std::vector<Quad2D> quads;

    Scene(bool gl, int primitives, int screenQuads, bool boxesOnly) {
        const auto cache = std::filesystem::temp_directory_path() / "rs_bench_shader_cache";
        // The last argument, 0, keeps a value already in the environment. This has to come before
        // the window, because Mesa reads the variable while the GL context is set up.
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 0);
        engine.system<Screen>().setSize(720, 1280);
        if (gl) window = std::make_unique<Window>(engine, WindowOptions{.title = "bench", .offscreen = true});

        GameObject& cam = engine.createGameObject("Camera");
        cam.transform().setPosition({0, 9, -14});
        cam.transform().setEulerAngles({30, 0, 0});
        cam.addComponent<Camera>();
        GameObject& sun = engine.createGameObject("Sun");
        sun.transform().setEulerAngles({50, -30, 0});
        sun.addComponent<Light>();

        const std::shared_ptr<Mesh> shapes[] = {primitives::box(), primitives::roundedBox({1, 1, 1}, 0.2f),
                                                primitives::sphere(0.5f, 12), primitives::cylinder(0.5f, 1.0f, 12),
                                                primitives::cone(0.5f, 1.0f, 12), primitives::capsule(0.4f, 1.2f, 8)};
        GameObject& ground = engine.createGameObject("Ground");
        ground.transform().setPosition({0, -0.5f, 20});
        ground.addComponent<MeshRenderer>(primitives::plane(30, 60), Material::create("Lit", {0.45f, 0.75f, 0.35f, 1}));
        // Rows of 12, 2 units apart and centred on x = 0: prop 25 is column 1 of row 2, at x = -9,
        // z = 4. Position and colour depend on the index alone, so equal counts give equal scenes.
        for (int i = 0; i < primitives; ++i) {
            GameObject& o = engine.createGameObject("Prop");
            o.transform().setPosition({(i % 12) * 2.0f - 11.0f, 0, (i / 12) * 2.0f});
            o.transform().setEulerAngles({0, i * 17.0f, 0});
            const Vec4 colour(0.3f + 0.7f * ((i * 37) % 100) / 100.0f, 0.4f, 0.9f - 0.6f * ((i * 53) % 100) / 100.0f, 1);
            o.addComponent<MeshRenderer>(boxesOnly ? shapes[0] : shapes[i % 6], Material::create("Lit", colour));
        }
        // Five columns: quad 39 is column 4 of row 7, covering x 580 to 700 and y 1090 to 1150. A
        // ninth row would end at y 1300, past the 1280 height, so 40 quads are the most that fit
        // whole.
        for (int i = 0; i < screenQuads; ++i) {
            Quad2D q;
            const float x = 20.0f + (i % 5) * 140.0f, y = 40.0f + (i / 5) * 150.0f;
            q.corners[0] = {x, y};
            q.corners[1] = {x + 120, y};
            q.corners[2] = {x + 120, y + 60};
            q.corners[3] = {x, y + 60};
            q.color = {1, 1, 1, 0.9f};
            // Odd quads get an image of their own, even ones a plain colour. Pixels whose index
            // divides by 3 get alpha 0; 64 is not a multiple of 3, so the gaps shift from row to
            // row.
            if (i % 2) {
                auto img = std::make_shared<Image>(64, 32);
                for (size_t p = 0; p < img->pixels.size(); p += 4) img->pixels[p + 3] = (p / 4) % 3 ? 255 : 0;
                img->touch();
                images.push_back(img);
                q.image = img.get();
            }
            quads.push_back(q);
        }
    }

    void frame() {
        engine.system<Renderer>().overlay().quads = quads;
        engine.tick(1.0 / 60.0);
        // Software GL runs behind the calls; count the frame once its pixels exist.
        if (window) glFinish();
    }
};

void BM_Frame(benchmark::State& state, bool gl, int primitives, int quads, bool boxesOnly) {
    Scene scene(gl, primitives, quads, boxesOnly);
    for (int i = 0; i < 5; ++i) scene.frame();  // shaders compiled, buffers uploaded
    for (auto _ : state) scene.frame();
    state.counters["draws"] = scene.engine.system<Renderer>().device().stats().draws;
}

// The sky road's ray-marched cloud layer over the same scene seen from high up, against the scene
// alone: what the layer costs a frame.
void BM_RaymarchedClouds(benchmark::State& state, bool clouds) {
    Scene scene(true, 200, 0, false);
    GameObject* cam = scene.engine.find("Camera");
    cam->transform().setPosition({0, 22, -14});
    // Both variants add the component and differ in SetClouds alone, so the gap between their
    // times is the cost of the layer.
    RaymarchCam& sky = cam->addComponent<RaymarchCam>();
    sky.SetClouds(clouds);
    for (int i = 0; i < 5; ++i) scene.frame();
    for (auto _ : state) scene.frame();
}

void BM_ReadFrame(benchmark::State& state) {
    Scene scene(true, 0, 0, true);
    scene.frame();
    Image img;
    for (auto _ : state) {
        scene.engine.system<Renderer>().readFrame(img);
        benchmark::DoNotOptimize(img.pixels.data());
    }
}

// The game itself drawn at 720x1280: the first level under way, the bot finger steering, the
// interface over it (or not, to see what it costs). Run with LP_NUM_THREADS=2 for the two-core figure.
// A fixed count of frames, so every run draws the same stretch of road.
void BM_GameFrame(benchmark::State& state, bool interface) {
    const auto cache = std::filesystem::temp_directory_path() / "rs_bench_shader_cache";
    setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 0);
    // The process id keeps simultaneous runs apart, and clearing the folder first stops
    // preferences left under a reused id from changing where the game starts.
    const auto dir = std::filesystem::temp_directory_path() / ("rs_bench_game_frame_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Engine e;
    e.system<Screen>().setSize(720, 1280);
    GameSettings s;
    s.prefsPath = (dir / "prefs.db").string();
    installGame(e, s);
    Window window(e, WindowOptions{.title = "bench", .offscreen = true});
    e.system<Reachability>().setOverride(true);
    e.system<Autoplayer>().setPlaying(true);
    e.system<UiSystem>().setDrawing(interface);
    startGame(e);
    auto moving = [] { return PlayerCon::ins && PlayerCon::ins->isMovable; };
    // Ticks until the player can move, for at most 1,200 frames, or 20 simulated seconds. The null
    // test comes first in the lambda because the player may not exist yet.
    for (int i = 0; i < 60 * 20 && !moving(); ++i) e.tick(1.0 / 60.0);
    const bool started = moving();
    for (int i = 0; i < 120; ++i) e.tick(1.0 / 60.0);  // into the road, past the first gates
    const double cpuStart = processCpuSeconds();
    for (auto _ : state) {
        // When the run reaches its end, the player goes back to the origin and sets off again, so
        // later frames still show the road. The pause keeps this reset out of the reported time,
        // though not out of cpu_ms, which spans the whole loop.
        if (PlayerCon::ins && PlayerCon::ins->IsEndRunning) {
            state.PauseTiming();
            PlayerCon::ins->transform().setPosition({0, 0, 0});
            PlayerCon::ins->IsEndRunning = false;
            PlayerCon::ins->StartRunning();
            state.ResumeTiming();
        }
        e.tick(1.0 / 60.0);
        glFinish();
    }
    // Seconds become milliseconds and kAvgIterations divides by the frame count: 3 CPU seconds
    // over 300 frames give 10. With several rasteriser threads busy, this can exceed the wall time
    // of a frame.
    state.counters["cpu_ms"] = benchmark::Counter((processCpuSeconds() - cpuStart) * 1e3, benchmark::Counter::kAvgIterations);
    if (!started) state.SkipWithError("the level never started");
    state.counters["draws"] = e.system<Renderer>().device().stats().draws;
    state.counters["quads"] = e.system<Renderer>().device().stats().quads2D;
    state.counters["passes"] = e.system<Renderer>().device().stats().passes;
    state.counters["ktris"] = e.system<Renderer>().device().stats().triangles / 1000.0;
    std::filesystem::remove_all(dir);
}

// Real time is reported because the rasteriser works on other threads, whose CPU time the calling
// thread's clock would miss. The 300 iterations are 5 simulated seconds of driving.
BENCHMARK_CAPTURE(BM_GameFrame, with_interface, true)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK_CAPTURE(BM_GameFrame, scene_only, false)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, gl_300_mixed_40_quads, true, 300, 40, false)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame, gl_200_boxes, true, 200, 0, true)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// No window is opened here, so there is no rasteriser to wait for and the calling thread's CPU
// time serves as the measure.
BENCHMARK_CAPTURE(BM_Frame, null_300_mixed_40_quads, false, 300, 40, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RaymarchedClouds, scene_only, false)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_RaymarchedClouds, with_clouds, true)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_ReadFrame)->Unit(benchmark::kMillisecond);

}  // namespace
