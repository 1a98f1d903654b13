// The platform's notices reach the game through the window: SDL's low-memory event makes the
// flow manager unload what nothing uses.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "game/core/GrandManager.h"

namespace {

struct UnloadCounter : rs::EngineSystem {
    explicit UnloadCounter(rs::Engine&) {}
    int unloads = 0;
    void onUnloadUnusedAssets() override { ++unloads; }
};

TEST(PlatformNotices, SdlLowMemoryReachesGrandManagerWhichUnloadsUnusedAssets) {
    const std::string cache = (std::filesystem::temp_directory_path() / "rs_notices_shader_cache").string();
    setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Held for the process, so the GL driver stays loaded: unloading it hides what Mesa keeps for
    // the process from the leak checker.
    static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)videoUp;
    rs::Engine e;
    e.system<rs::Screen>().setSize(90, 160);
    std::unique_ptr<rs::Window> window;
    try {
        window = std::make_unique<rs::Window>(e, rs::WindowOptions{.title = "test", .offscreen = true});
    } catch (const std::exception& ex) {
        FAIL() << "no offscreen window: " << ex.what();
    }
    UnloadCounter& counter = e.system<UnloadCounter>();
    e.tick(1.0 / 60.0);
    window->pollEvents();
    ASSERT_EQ(counter.unloads, 0) << "nothing unloads before the game is there";

    e.createGameObject("Managers").addComponent<GrandManager>();
    e.tick(1.0 / 60.0);
    SDL_Event lowMemory{};
    lowMemory.type = SDL_APP_LOWMEMORY;
    ASSERT_EQ(SDL_PushEvent(&lowMemory), 1) << SDL_GetError();
    EXPECT_TRUE(window->pollEvents());
    EXPECT_EQ(counter.unloads, 1) << "one notice, one unload";
    EXPECT_TRUE(GrandManager::ins) << "play goes on";
}

}  // namespace
