/*
 * Opens an SDL window, or a hidden offscreen one, with a GL ES context, and connects it to the
 * engine. The constructor gives the Renderer a GlDevice bound to that context; pollEvents() then
 * turns SDL events into input, pause and quit calls, and present() copies the finished frame to
 * the window. Pointer positions and the render scale both go through the device's letterbox, so
 * they agree with where the picture is shown. Window keeps a plain pointer to the device, which
 * the Renderer owns.
 */
#include "engine/platform/Window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Reachability.h"
#include "engine/core/Screen.h"
#include "engine/platform/Screenshots.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Renderer.h"

namespace rs {

namespace {
// Mesa's driver keeps a few allocations to the end of the process and is unloaded before the leak
// checker looks, which then finds them unreachable. Kept loaded, its globals still hold them.
void pinGlDriver() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // NOLOAD matches only a library that is already loaded, and NODELETE marks it to stay
            // until the process ends, so the returned handle need not be kept.
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium"))) dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
}  // namespace
namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// A variable set to an empty value counts as unset.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

bool Window::displayAvailable() { return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY"); }

Window::Window(Engine& engine, WindowOptions options) : engine_(engine) {
    offscreen_ = options.offscreen || !displayAvailable();
    // The environment can force offscreen even where a display exists; the flag must follow,
    // because it also decides the window's size and flags and whether present() does anything.
    if (const char* forced = std::getenv("SDL_VIDEODRIVER"); forced && std::string(forced) == "offscreen") offscreen_ = true;
    // The dummy driver has no GL; offscreen gives the same GL ES context through EGL.
    if (offscreen_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot start SDL video");
    driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Frames are drawn into the device's own target; the window only receives the scaled copy.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);

    const Screen& screen = engine.system<Screen>();
    // Offscreen the window is never shown and frames have their own target, so a token size is
    // enough.
    int w = 64, h = 64;
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (!offscreen_) {
        // Starts as the screen's own size, to stand in if the display reports no bounds.
        SDL_Rect usable{0, 0, screen.width(), screen.height()};
        SDL_GetDisplayUsableBounds(0, &usable);
        // The smallest ratio wins, which keeps the shape and never enlarges. A 1000x2000 screen on
        // a 1920x1000 desktop with a fraction of 1 gives min(1, 1.92, 0.5) = 0.5, a window of
        // 500x1000.
        const float fit = std::min({1.0f, options.desktopFraction * usable.w / screen.width(),
                                    options.desktopFraction * usable.h / screen.height()});
        w = std::max(1, static_cast<int>(screen.width() * fit));
        h = std::max(1, static_cast<int>(screen.height() * fit));
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    } else {
        flags |= SDL_WINDOW_HIDDEN;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    // Each failure from here undoes the earlier steps by hand, because a constructor that throws
    // does not run its own destructor.
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        fail("cannot open a window with the " + driver_ + " video driver");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        fail("cannot make a GL ES 3.0 context with the " + driver_ + " video driver");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Comes after the context is made, when the GL driver has been loaded and can be found.
    pinGlDriver();
    // The driver paces frames itself; "not supported" (common under X servers without GL) is harmless.
    SDL_GL_SetSwapInterval(0);

    // Created only once the context is current; the raw pointer is taken before ownership moves to
    // the Renderer.
    auto device = std::make_unique<GlDevice>();
    device_ = device.get();
    engine.system<Renderer>().setDevice(std::move(device));
}

// The device is removed only if the Renderer still holds this window's one, so a replacement set
// by someone else is left alone. The context, the window and SDL video then go in the reverse
// order of their making.
Window::~Window() {
    // GL objects go while their context is still current.
    if (Renderer* r = engine_.findSystem<Renderer>(); r && &r->device() == static_cast<RenderDevice*>(device_))
        r->setDevice(nullptr);
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::describe() const {
    return (offscreen_ ? "offscreen (" : "window (") + driver_ + "), " + device_->describe();
}

// With a null event SDL leaves what arrived in the queue, so the next pollEvents() still handles
// it.
void Window::waitForEvent(int timeoutMs) { SDL_WaitEventTimeout(nullptr, timeoutMs); }

bool Window::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // closed_ is not reset, so once the window is closed each later call returns false as well.
    return !closed_;
}

void Window::handle(const SDL_Event& e) {
    Input& input = engine_.system<Input>();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // The left button plays the part of a single finger with id 0; other buttons are
            // ignored.
            if (e.button.button != SDL_BUTTON_LEFT) break;
            pointerDown_ = true;
            input.push({PointerEvent::Type::Down, 0, windowToDevice({e.button.x, e.button.y})});
            break;
        case SDL_MOUSEMOTION:
            // A finger that is not touching the screen has no position.
            if (pointerDown_) input.push({PointerEvent::Type::Move, 0, windowToDevice({e.motion.x, e.motion.y})});
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a press seen here is dropped, so Input gets no Up without its
            // Down.
            if (e.button.button != SDL_BUTTON_LEFT || !pointerDown_) break;
            pointerDown_ = false;
            input.push({PointerEvent::Type::Up, 0, windowToDevice({e.button.x, e.button.y})});
            break;
        case SDL_KEYDOWN:
            // Holding a key down counts as one press.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_SPACE) {
                input.pushKeyDown(Key::Space);
            } else if (e.key.keysym.sym == SDLK_F1) {
                input.pushKeyDown(Key::F1);
            } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
                input.pushKeyDown(Key::Backspace);
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                input.pushKeyDown(Key::Enter);
            } else if (e.key.keysym.sym == SDLK_F12) {
                // A handler set from outside replaces the usual capture rather than adding to it.
                if (onScreenshotKey)
                    onScreenshotKey();
                else
                    engine_.system<Screenshots>().captureNext();
            } else if (e.key.keysym.sym == SDLK_F8) {
                // Lets a developer try the offline path without pulling the cable.
                Reachability& net = engine_.system<Reachability>();
                net.setForcedOffline(!net.forcedOffline());
                log::info(net.forcedOffline() ? "network forced off (F8)" : "network back to the host's state (F8)");
            }
            break;
        case SDL_TEXTINPUT:
            input.pushText(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED: hidden_ = true; break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: hidden_ = false; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: applyRenderFit(); break;
                default: break;
            }
            updatePause();
            // Closing the last window makes SDL send SDL_QUIT too; closed_ is shared by both cases
            // so that the application is told to quit once.
            if (e.window.event == SDL_WINDOWEVENT_CLOSE && !closed_) {
                closed_ = true;
                engine_.applicationQuit();
                engine_.requestQuit();
            }
            break;
        // On a phone the system sends these around the app going to the background and back.
        case SDL_APP_WILLENTERBACKGROUND:
            hidden_ = true;
            updatePause();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            hidden_ = false;
            updatePause();
            break;
        case SDL_APP_LOWMEMORY:
            engine_.lowMemory();
            break;
        case SDL_QUIT:
            if (!closed_) {
                closed_ = true;
                engine_.applicationQuit();
                engine_.requestQuit();
            }
            break;
        default:
            break;
    }
}

// Combines the two flags and reports only changes. Losing focus and then being minimized gives one
// pause, and being restored without focus does not yet resume.
void Window::updatePause() {
    // As a phone app: away from the player (unfocused or hidden) is paused, once.
    if (const bool away = unfocused_ || hidden_; away != paused_) {
        paused_ = away;
        engine_.applicationPause(away);
    }
}

void Window::fitRenderScale(float maxScale) {
    maxRenderScale_ = maxScale;
    applyRenderFit();
}

void Window::applyRenderFit() {
    // Zero or less, as before any fitRenderScale() call, means no fitting: the Renderer keeps the
    // scale it has.
    if (maxRenderScale_ <= 0.0f) return;
    const Screen& screen = engine_.system<Screen>();
    int w = 0, h = 0;
    // Measured in pixels, which on a high-density display can be more than the window size that
    // mouse positions use.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    const Vec4 box = GlDevice::letterbox(screen.width(), screen.height(), w, h);
    float scale = maxRenderScale_;
    // Drawing wider than the shown picture gains nothing. With a box 500 pixels wide for a screen
    // of 1000 and a maximum of 1, the scale becomes 0.5, then is held to the Renderer's limits.
    if (box.z > 0) scale = std::min(scale, box.z / screen.width());
    engine_.system<Renderer>().setRenderScale(std::clamp(scale, Renderer::kMinRenderScale, Renderer::kMaxRenderScale));
}

Vec2 Window::windowToDevice(const Vec2& point) const {
    const Screen& screen = engine_.system<Screen>();
    int w = 0, h = 0;
    // Mouse events come in window units, so the box is computed from the window size here and not
    // from the drawable size.
    SDL_GetWindowSize(window_, &w, &h);
    const Vec4 box = GlDevice::letterbox(screen.width(), screen.height(), w, h);
    if (box.z <= 0 || box.w <= 0) return point;
    // Takes away the bar, then scales to the screen: with a box starting at 100 and 400 wide, x =
    // 300 on a screen 1000 wide becomes 200 / 400 * 1000 = 500.
    const Vec2 p((point.x - box.x) / box.z * screen.width(), (point.y - box.y) / box.w * screen.height());
    // A point on the bars lands on the nearest edge, so a drag that leaves the picture still gives
    // positions within the screen.
    return glm::clamp(p, Vec2(0.0f), Vec2(screen.width(), screen.height()));
}

void Window::present() {
    if (offscreen_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // The copy goes to the back buffer and must be finished before the swap shows it.
    device_->present(w, h);
    SDL_GL_SwapWindow(window_);
}

}  // namespace rs
