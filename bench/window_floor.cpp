// What a window costs before any game is in it: the engine's own window, GL ES context and
// renderer at the phone's size and the window's render scale, drawing one box under a camera for
// two seconds. Prints the process's peak and resident memory, split into what the process made
// (anonymous) and what it mapped from files (the GL driver's code, mostly), so the game's window
// peak can be read against the floor the driver sets on this machine.
//
//     DISPLAY=:0 LP_NUM_THREADS=2 build/default/bench/window_floor
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/Input.h"
#include "engine/core/Screen.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"

int main() {
    if (!rs::Window::displayAvailable()) {
        std::cerr << "window_floor: needs a display (DISPLAY or WAYLAND_DISPLAY)\n";
        return 2;
    }
    rs::Engine engine;
    engine.registerSystems<rs::Screen, rs::Input, rs::Renderer>();
    rs::DeviceProfile::phone().applyTo(engine);
    rs::Window window(engine, {});
    window.fitRenderScale(0.5f);
    rs::GameObject& camera = engine.createGameObject("Camera");
    camera.addComponent<rs::Camera>();
    camera.transform().setPosition({0, 2, -6});
    engine.createGameObject("Box").addComponent<rs::ShapeRenderer>();
    rs::WindowDriver(engine, window).run({.frames = -1, .seconds = 2.0});

    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM", 0) == 0 || line.rfind("VmRSS", 0) == 0 || line.rfind("RssAnon", 0) == 0 ||
            line.rfind("RssFile", 0) == 0)
            std::cout << line << "\n";
    return 0;
}
