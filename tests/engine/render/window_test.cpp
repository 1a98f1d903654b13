// The window's event handling and the screenshot writer, on the offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "GlTestSupport.h"
#include "engine/platform/Input.h"
#include "engine/platform/PngEncoder.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Screenshots.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"

namespace rs {
namespace {

struct LifeCycleSpy : Component {
    std::vector<std::string> calls;
    void onApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void onApplicationQuit() override { calls.push_back("quit"); }
};

class WindowTest : public test::GlFixture {
protected:
    static SDL_Event windowEvent(Uint8 kind) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        return e;
    }
    static SDL_Event button(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // The held-button mask stays zero, so nothing in the event tells a drag from a hover; the
    // window can know it only from a press it handled before.
    static SDL_Event motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
};

TEST_F(WindowTest, OffscreenContextIsGlEs3) {
    EXPECT_TRUE(window->offscreen());
    EXPECT_NE(window->describe().find("offscreen"), std::string::npos) << window->describe();
    EXPECT_TRUE(renderer().device().drawsPictures());
}

TEST_F(WindowTest, FocusPausesAndResumesOnceAndClosingQuits) {
    LifeCycleSpy& spy = engine.createGameObject("Spy").addComponent<LifeCycleSpy>();
    window->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // Repeats must change nothing: four focus events have to leave one pause and one resume in the
    // list.
    window->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    window->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    window->handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(engine.quitRequested());
    window->handle(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_TRUE(window->closed());
    // A closed window stays closed: polling answers false, and a driver started on it returns
    // after 0 frames without raising quit again.
    EXPECT_FALSE(window->pollEvents());
    WindowDriver driver(engine, *window);
    EXPECT_EQ(driver.run(), 0);
    EXPECT_EQ(spy.calls.size(), 3u) << "quit is raised once";
}

TEST_F(WindowTest, MouseIsTheFingerInDevicePixelsThroughTheLetterbox) {
    int w = 0, h = 0;
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_GetWindowSize(sdl, &w, &h);
    // The box holds the picture's left and top in x and y and its size in z and w, in window
    // pixels, so its middle has to map to the middle of the device's screen.
    const Vec4 box = GlDevice::letterbox(kWidth, kHeight, w, h);
    const int cx = static_cast<int>(box.x + box.z / 2), cy = static_cast<int>(box.y + box.w / 2);

    window->handle(motion(cx, cy));  // hovering is not touching
    window->handle(button(SDL_MOUSEBUTTONDOWN, cx, cy));
    window->handle(motion(static_cast<int>(box.x + box.z) + 5, cy));  // past the right bar
    window->handle(button(SDL_MOUSEBUTTONUP, 0, 0));
    engine.tick(1.0 / 60.0);
    const auto& events = engine.system<Input>().events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, PointerEvent::Type::Down);
    // The cast to int loses less than one window pixel, and one window pixel is kWidth / box.z
    // device pixels. That is the tolerance; the extra 0.01 covers float rounding.
    EXPECT_NEAR(events[0].position.x, kWidth / 2.0f, kWidth / box.z + 0.01f);
    EXPECT_NEAR(events[0].position.y, kHeight / 2.0f, kHeight / box.w + 0.01f);
    EXPECT_EQ(events[1].type, PointerEvent::Type::Move);
    EXPECT_FLOAT_EQ(events[1].position.x, kWidth) << "clamped to the right edge of the picture";
    EXPECT_EQ(events[2].type, PointerEvent::Type::Up);
    EXPECT_EQ(events[2].position, Vec2(0, 0)) << "outside the picture clamps to its edge";
}

TEST_F(WindowTest, FittedFramesAreDrawnAtTheShownSizeUpToTheCap) {
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, 30, 100);
    // 0.5 is the cap, not the wanted scale. A width of 30 gives a scale of 0.25, which is below
    // the cap and so is used. The height follows from the frame's shape: 50, not the window's 100.
    window->fitRenderScale(0.5f);
    EXPECT_EQ(renderer().renderWidth(), 30) << "a window a quarter of the device's width draws a quarter-size frame";
    EXPECT_EQ(renderer().renderHeight(), 50);

    SDL_SetWindowSize(sdl, 400, 400);
    // This test does not poll, so the size change is handed over as an event. Handling it has to
    // refit the frame with the cap given earlier.
    window->handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_EQ(renderer().renderWidth(), kWidth / 2) << "a big window is not drawn above the cap";
    EXPECT_EQ(renderer().renderHeight(), kHeight / 2);
    engine.tick(1.0 / 60.0);
    EXPECT_EQ(frame().width, kWidth / 2) << "the frame itself has the fitted size";
}

// The scale is the smaller of the two side ratios, and what is left over is split evenly. For 1000
// x 1200 the ratios are 0.93 and 0.5, so the picture is 540 x 1200 and each side bar is (1000 -
// 540) / 2 = 230. A window without a size gives an all-zero box.
TEST(Letterbox, FitsTheFrameAndCentresTheBars) {
    EXPECT_EQ(GlDevice::letterbox(1080, 2400, 540, 1200), Vec4(0, 0, 540, 1200));
    EXPECT_EQ(GlDevice::letterbox(1080, 2400, 1000, 1200), Vec4(230, 0, 540, 1200)) << "bars at the sides";
    EXPECT_EQ(GlDevice::letterbox(1080, 2400, 540, 1400), Vec4(0, 100, 540, 1200)) << "bars top and bottom";
    EXPECT_EQ(GlDevice::letterbox(1080, 2400, 0, 0), Vec4(0.0f));
}

TEST_F(WindowTest, F8TogglesTheNetworkForTrying) {
    Reachability& net = engine.system<Reachability>();
    // Starting from a forced state keeps the test independent of the machine's own network.
    net.setOverride(true);
    SDL_Event f8{};
    f8.type = SDL_KEYDOWN;
    f8.key.keysym.sym = SDLK_F8;
    window->handle(f8);
    EXPECT_FALSE(net.reachable());
    window->handle(f8);
    EXPECT_TRUE(net.reachable());
}

TEST_F(WindowTest, ScreenshotsEveryHalfSecondAreNumberedPngsOfTheFrame) {
    // The process id keeps test processes out of each other's directory. Shots left by an earlier
    // run are cleared, as they would spoil the check that no fourth file exists.
    const auto dir = std::filesystem::temp_directory_path() / ("rs_shots_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameObject& o = engine.createGameObject("Camera");
    Camera& cam = o.addComponent<Camera>();
    cam.clearFlags = Camera::Clear::Color;
    // With an alpha of 0.5 in the frame, the check for an opaque shot means something. The colours
    // come back as 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 = 153.
    cam.backgroundColor = {0.2f, 0.4f, 0.6f, 0.5f};
    Screenshots& shots = engine.system<Screenshots>();
    shots.configure(dir.string(), 0.5);

    WindowDriver driver(engine, *window);
    // With frames at -1 the length comes from the seconds: 1.25 * 60 = 75 frames. A shot falls due
    // every 0.5 s, so the run takes two, and F12 adds the third.
    EXPECT_EQ(driver.run({.frames = -1, .seconds = 1.25}), 75);
    SDL_Event f12{};
    f12.type = SDL_KEYDOWN;
    f12.key.keysym.sym = SDLK_F12;
    window->handle(f12);
    engine.tick(1.0 / 60.0);
    shots.flush();
    EXPECT_EQ(shots.taken(), 3);
    EXPECT_EQ(shots.written(), 3);
    for (const char* name : {"shot_0001.png", "shot_0002.png", "shot_0003.png"}) {
        int w = 0, h = 0, n = 0;
        unsigned char* data = stbi_load((dir / name).string().c_str(), &w, &h, &n, 4);
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        EXPECT_NEAR(data[0], 51, 1);
        EXPECT_NEAR(data[1], 102, 1);
        EXPECT_NEAR(data[2], 153, 1);
        EXPECT_EQ(data[3], 255) << "saved opaque";
        stbi_image_free(data);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "shot_0004.png"));
    std::filesystem::remove_all(dir);
}

TEST_F(WindowTest, DrawingOnlyWhenAskedDrawsJustTheScreenshotFrames) {
    const auto dir = std::filesystem::temp_directory_path() / ("rs_kept_shots_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameObject& o = engine.createGameObject("Camera");
    Camera& cam = o.addComponent<Camera>();
    cam.clearFlags = Camera::Clear::Color;
    cam.backgroundColor = {0.2f, 0.4f, 0.6f, 1.0f};
    Renderer& renderer = engine.system<Renderer>();
    // Only the screenshots ask for a frame here, so 73 of the 75 frames go undrawn while time
    // still runs on.
    renderer.drawOnlyWhenAsked = true;
    Screenshots& shots = engine.system<Screenshots>();
    shots.configure(dir.string(), 0.5);

    WindowDriver driver(engine, *window);
    EXPECT_EQ(driver.run({.frames = -1, .seconds = 1.25}), 75);
    shots.flush();
    EXPECT_EQ(renderer.framesDrawn(), 2) << "one drawn frame per kept shot, of 75 frames";
    EXPECT_EQ(shots.written(), 2);
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load((dir / "shot_0002.png").string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_NEAR(data[2], 153, 1) << "the kept frame is the drawn one, not a stale target";
    stbi_image_free(data);
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotWriter, UnwritablePathIsCountedNotFatal) {
    ScreenshotWriter writer(1);
    writer.write("/nonexistent-dir/x.png", Image(2, 2));
    writer.write("/nonexistent-dir/y.png", Image(2, 2));
    writer.flush();
    EXPECT_EQ(writer.failed(), 2);
    EXPECT_EQ(writer.written(), 0);
}

// Decoded by an independent reader, so a fault in our chunks, filter or checksums shows.
TEST(PngEncoder, RoundTripsEveryPixelThroughAnotherDecoder) {
    struct Case { int w, h; PngAlpha alpha; };
    for (const Case c : {Case{1, 1, PngAlpha::Keep}, Case{7, 3, PngAlpha::Keep}, Case{33, 17, PngAlpha::Opaque}}) {
        Image image(c.w, c.h);
        // The cast keeps the low byte: i = 7 gives 7 * 37 + 7 / 5 = 260, stored as 4. Neighbouring
        // bytes differ, so swapped channels or shifted rows would show.
        for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 37 + i / 5);
        const auto png = encodePng(image, c.alpha);
        int w = 0, h = 0, n = 0;
        unsigned char* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
        ASSERT_NE(data, nullptr) << c.w << "x" << c.h << ": " << stbi_failure_reason();
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(n, c.alpha == PngAlpha::Keep ? 4 : 3) << "channels stored";
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            // Every fourth byte is an alpha. An opaque file stores none, and the decoder, asked
            // for 4 channels, fills in 255.
            const uint8_t want = (c.alpha == PngAlpha::Opaque && i % 4 == 3) ? 255 : image.pixels[i];
            ASSERT_EQ(data[i], want) << c.w << "x" << c.h << " byte " << i;
        }
        stbi_image_free(data);
    }
}

TEST(PngEncoder, ImageShorterThanItsSizeGivesNothing) {
    // A 4 x 4 image needs 4 * 4 * 4 = 64 bytes and has 10 here, so encoding it by its size would
    // read past the end.
    Image image(4, 4);
    image.pixels.resize(10);
    EXPECT_TRUE(encodePng(image, PngAlpha::Keep).empty());
    EXPECT_TRUE(encodePng(Image(), PngAlpha::Keep).empty());
}

// A file-size limit fails writes as a full disk does (ENOSPC and EFBIG both end the write short).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // By default SIGXFSZ ends the process. Ignored, it lets a write past the limit return an
        // error instead, so this has to come before the limit is lowered.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit goes down. An unprivileged process may raise it again up to the hard
        // limit, but may not raise the hard limit, so the destructor can restore the saved pair.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(ScreenshotWriter, FullDiskIsAFailureAndLeavesNoEmptyShot) {
    const auto dir = std::filesystem::temp_directory_path() / ("rs_full_shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Image noisy(64, 64);
    // Scattered bytes compress badly, so the PNG of these 64 * 64 * 4 = 16384 bytes goes well over
    // the limit of 256. For i = 1 the shift gives 324027, stored as 187.
    for (size_t i = 0; i < noisy.pixels.size(); ++i) noisy.pixels[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    {
        // Locals are destroyed in reverse order, so the writer is gone before the limit is lifted,
        // and nothing it still had to write could slip through.
        FileSizeLimit full(256);
        EXPECT_FALSE(ScreenshotWriter::writePng((dir / "preview.png").string(), noisy));
        ScreenshotWriter writer(1);
        writer.write((dir / "shot.png").string(), noisy);
        writer.flush();
        EXPECT_EQ(writer.failed(), 1);
        EXPECT_EQ(writer.written(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "preview.png")) << "a cut-off file is not left as if written";
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rs
