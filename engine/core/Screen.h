#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace rs {

// The device the game is drawn for: size in pixels and the safe area (x, y, width, height in
// pixels, origin top-left). The window or the headless driver sets it from the device profile.
class Screen : public EngineSystem {
public:
    explicit Screen(Engine&) {}

    int width() const { return width_; }
    int height() const { return height_; }
    Vec4 safeArea() const { return safeArea_; }
    float dpi() const { return dpi_; }

    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
        safeArea_ = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    }
    void setSafeArea(const Vec4& area) { safeArea_ = area; }
    void setDpi(float dpi) { dpi_ = dpi; }

private:
    int width_ = 1080;
    int height_ = 2400;
    Vec4 safeArea_{0, 0, 1080, 2400};
    float dpi_ = 420.0f;
};

}  // namespace rs
