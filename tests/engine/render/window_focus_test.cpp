// What the player does to the window: looking away (unfocused or hidden) pauses, the pause notice
// going out once and game time standing still in the frame loop until the window is back; F12
// saves a picture and says where.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "GlTestSupport.h"
#include "engine/core/Log.h"
#include "engine/platform/Screenshots.h"
#include "engine/platform/WindowDriver.h"

namespace rs {
namespace {

struct AwaySpy : Component {
    std::vector<std::string> calls;
    int updates = 0;
    void update() override { ++updates; }
    void onApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
};

// A window event by its kind, or (for the phone's app events) the event type itself.
SDL_Event windowEvent(Uint32 kind) {
    SDL_Event e{};
    if (kind < SDL_QUIT) {
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(kind);
    } else {
        e.type = kind;
    }
    return e;
}

class WindowAway : public test::GlFixture {
protected:
    // Runs frames shown; returns the game time they advanced.
    double run(long long frames) {
        const double before = engine.time().time;
        WindowDriver(engine, *window).run({.frames = frames});
        return engine.time().time - before;
    }
};

TEST_F(WindowAway, GameTimeStandsStillWhileUnfocusedOrHiddenAndGoesOnWhenBack) {
    const struct {
        const char* what;
        std::vector<Uint32> away, back;
    } cases[] = {
        {"focus lost, then regained", {SDL_WINDOWEVENT_FOCUS_LOST}, {SDL_WINDOWEVENT_FOCUS_GAINED}},
        {"hidden, then shown", {SDL_WINDOWEVENT_HIDDEN}, {SDL_WINDOWEVENT_SHOWN}},
        {"minimised, then restored", {SDL_WINDOWEVENT_MINIMIZED}, {SDL_WINDOWEVENT_RESTORED}},
        {"a phone app sent to the background and back", {SDL_APP_WILLENTERBACKGROUND}, {SDL_APP_DIDENTERFOREGROUND}},
        // Coming back needs both: focus without being shown again is still away.
        {"minimised and unfocused", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST},
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AwaySpy& spy = engine.createGameObject("Spy").addComponent<AwaySpy>();
        EXPECT_NEAR(run(6), 6 / 60.0, 1e-9) << "an offscreen loop steps 1/60 s a frame";

        for (const Uint32 kind : c.away) window->handle(windowEvent(kind));
        EXPECT_TRUE(window->paused());
        EXPECT_EQ(spy.calls, std::vector<std::string>{"pause"}) << "one notice however many reasons";
        const int updates = spy.updates;
        const long long frameCount = engine.time().frameCount;
        EXPECT_EQ(run(30), 0.0) << "no game time passes while away";
        EXPECT_EQ(spy.updates, updates) << "and nothing updates";
        EXPECT_EQ(engine.time().frameCount, frameCount);

        window->handle(windowEvent(c.back.front()));
        if (c.back.size() > 1) {
            EXPECT_TRUE(window->paused()) << "still away for the other reason";
            EXPECT_EQ(run(5), 0.0);
            window->handle(windowEvent(c.back.back()));
        }
        EXPECT_FALSE(window->paused());
        EXPECT_EQ(spy.calls, (std::vector<std::string>{"pause", "resume"}));
        EXPECT_NEAR(run(6), 6 / 60.0, 1e-9) << "and game time goes on";
        EXPECT_EQ(spy.updates, updates + 6);
        engine.destroyImmediate(spy.gameObject());
    }
}

// F12 with no screenshot folder asked for: the picture goes into ./screenshots, and the log says
// where (at the level shown by default).
TEST_F(WindowAway, F12SavesIntoTheScreenshotsFolderAndSaysWhere) {
    const auto dir = std::filesystem::temp_directory_path() / ("rs_f12_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto home = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::vector<std::pair<log::Level, std::string>> said;
    const log::Sink old = log::setSink([&](log::Level l, std::string_view m) { said.emplace_back(l, m); });

    SDL_Event f12{};
    f12.type = SDL_KEYDOWN;
    f12.key.keysym.sym = SDLK_F12;
    window->handle(f12);
    engine.tick(1.0 / 60.0);
    engine.system<Screenshots>().flush();
    log::setSink(old);
    std::filesystem::current_path(home);

    const auto shot = dir / "screenshots" / "shot_0001.png";
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));
    EXPECT_FALSE(std::filesystem::exists(dir / "shot_0001.png")) << "not loose in the current folder";
    ASSERT_EQ(said.size(), 1u);
    EXPECT_GE(said[0].first, log::minimumLevel()) << "shown without --verbose";
    EXPECT_NE(said[0].second.find(shot.string()), std::string::npos) << said[0].second;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rs
