#pragma once
// engine/platform: the window and the mouse as the finger (SDL2), the frame loops around it
// (WindowDriver, and HeadlessDriver without one), device profiles and the screen, screenshots,
// network reachability. Backends: an SDL2 window with a display, SDL's offscreen driver (EGL)
// without one, no window at all headless. Frame stage: platform events before Input; screenshots
// settle at Input and are read back at EndOfFrame.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

struct SDL_Window;
union SDL_Event;

namespace rs {

class GlDevice;

struct WindowOptions {
    std::string title = "Roadsmith";
    // No window on the desktop: the same GL ES context through SDL's offscreen driver (EGL).
    // Chosen on its own when there is no display.
    bool offscreen = false;
    // Largest share of the desktop's usable area the phone-shaped window may take.
    float desktopFraction = 0.9f;
};

// An SDL2 window shaped like the device screen (rs::Screen), scaled to fit the desktop,
// resizable, with the frame letterboxed into it. It makes the GL ES 3.0 context and installs
// the GL device into the engine's Renderer. The mouse is the finger: presses, drags and
// releases become pointer events in device pixels. Losing focus or being hidden (minimised)
// pauses the application, coming back resumes it; the system's low-memory notice raises the
// engine's; closing raises the quit event and asks the engine to quit.
class Window {
public:
    // Throws std::runtime_error naming what failed (video driver, context, GL version).
    explicit Window(Engine& engine, WindowOptions options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Whether a desktop display is reachable (X11 or Wayland).
    static bool displayAvailable();

    bool offscreen() const { return offscreen_; }
    bool closed() const { return closed_; }
    GlDevice& device() { return *device_; }
    // The video driver and GL context in use, for logs.
    std::string describe() const;

    // Handles every waiting platform event. Returns false once the window is closed.
    bool pollEvents();
    // Waits until an event is waiting or the time is up; handles nothing.
    void waitForEvent(int timeoutMs);
    // Unfocused or hidden: the application is paused and game time should stand still.
    bool paused() const { return paused_; }
    // Shows the last frame, letterboxed. Does nothing offscreen.
    void present();

    // From now on frames are drawn at the size the window shows them (again after each resize),
    // at most `maxScale` times the device size, so no pixel is drawn only to be dropped by the
    // copy into a smaller window.
    void fitRenderScale(float maxScale);

    // Window point (origin top-left) to device pixel, through the letterbox; clamped to the screen.
    Vec2 windowToDevice(const Vec2& point) const;

    // Called when F12 is pressed; unset, F12 saves the frame through the engine's Screenshots.
    std::function<void()> onScreenshotKey;

    // Handles one event (pollEvents feeds them here; tests too).
    void handle(const SDL_Event& event);

private:
    void updatePause();
    void applyRenderFit();

    Engine& engine_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlDevice* device_ = nullptr;
    bool offscreen_ = false;
    bool closed_ = false;
    bool paused_ = false;
    float maxRenderScale_ = 0.0f;  // 0: the render scale is left alone
    bool unfocused_ = false;
    bool hidden_ = false;
    bool pointerDown_ = false;
    std::string driver_;
};

}  // namespace rs
