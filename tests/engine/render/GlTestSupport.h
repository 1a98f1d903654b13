#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace rs::test {

// A real GL ES context through SDL's offscreen driver. Failing to make one fails the test:
// the software rasteriser is part of this machine's setup, so a missing context is a fault.
class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 200;

    static void SetUpTestSuite() {
        static const std::string cache = (std::filesystem::temp_directory_path() / "rs_render_test_shader_cache").string();
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // Held for the whole process, so the GL driver stays loaded between windows: unloading
        // it hides the allocations Mesa keeps for the process from the leak checker.
        static const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        (void)videoUp;
    }

    void SetUp() override {
        engine.system<Screen>().setSize(kWidth, kHeight);
        try {
            window = std::make_unique<Window>(engine, WindowOptions{.title = "test", .offscreen = true});
        } catch (const std::exception& e) {
            FAIL() << "no GL ES 3.0 context offscreen (SDL_VIDEODRIVER=offscreen, Mesa EGL): " << e.what();
        }
    }

    Renderer& renderer() { return engine.system<Renderer>(); }

    Image frame() {
        Image img;
        EXPECT_TRUE(renderer().readFrame(img));
        return img;
    }

    Engine engine;
    std::unique_ptr<Window> window;
};

inline Vec4 pixel(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

inline ::testing::AssertionResult near(const Vec4& actual, const Vec4& expected, float tolerance, bool withAlpha = false) {
    const int n = withAlpha ? 4 : 3;
    for (int i = 0; i < n; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                                 << actual.a << ") expected (" << expected.r << ", " << expected.g << ", "
                                                 << expected.b << ", " << expected.a << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace rs::test
