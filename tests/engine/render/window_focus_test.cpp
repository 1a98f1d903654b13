// Away from the player (unfocused or hidden) the game pauses: the notice goes out once and game
// time stands still in the window's frame loop until the window is back.
#include <gtest/gtest.h>

#include <SDL.h>

#include "GlTestSupport.h"
#include "engine/platform/WindowDriver.h"

namespace rs {
namespace {

struct AwaySpy : Component {
    std::vector<std::string> calls;
    int updates = 0;
    void update() override { ++updates; }
    void onApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
};

SDL_Event windowEvent(Uint8 kind) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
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
        std::vector<Uint8> away, back;
    } cases[] = {
        {"focus lost, then regained", {SDL_WINDOWEVENT_FOCUS_LOST}, {SDL_WINDOWEVENT_FOCUS_GAINED}},
        {"hidden, then shown", {SDL_WINDOWEVENT_HIDDEN}, {SDL_WINDOWEVENT_SHOWN}},
        {"minimised, then restored", {SDL_WINDOWEVENT_MINIMIZED}, {SDL_WINDOWEVENT_RESTORED}},
        // Coming back needs both: focus without being shown again is still away.
        {"minimised and unfocused", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST},
         {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AwaySpy& spy = engine.createGameObject("Spy").addComponent<AwaySpy>();
        EXPECT_NEAR(run(6), 6 / 60.0, 1e-9) << "an offscreen loop steps 1/60 s a frame";

        for (const Uint8 kind : c.away) window->handle(windowEvent(kind));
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

}  // namespace
}  // namespace rs
