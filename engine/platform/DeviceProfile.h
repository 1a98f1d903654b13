#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Screen.h"

namespace rs {

// The device a run pretends to be: its size in pixels and the strips the system covers (status
// bar and notch at the top, gesture bar at the bottom).
struct DeviceProfile {
    std::string name = "phone";
    int width = 1080;
    int height = 2400;
    int insetTop = 96;
    int insetBottom = 48;
    int insetLeft = 0;
    int insetRight = 0;
    float dpi = 420.0f;

    // The default upright phone.
    static DeviceProfile phone() { return {}; }
    // The phone's insets scaled to another size (--screen WxH); named "WxH".
    static DeviceProfile sized(int width, int height);

    // x, y, width, height in pixels, origin top-left.
    Vec4 safeArea() const;
    void applyTo(Screen& screen) const;
    void applyTo(Engine& engine) const { applyTo(engine.system<Screen>()); }
};

}  // namespace rs
