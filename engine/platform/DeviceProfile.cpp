/*
 * Derives screen profiles from the default phone and hands their size, safe area and dpi to a
 * Screen.
 */
#include "engine/platform/DeviceProfile.h"

#include <algorithm>
#include <cmath>

namespace rs {

DeviceProfile DeviceProfile::sized(int width, int height) {
    DeviceProfile p;
    // Must be read before p.height is overwritten. A height of 1200 gives 0.5, so the insets 96
    // and 48 become 48 and 24.
    const double scale = static_cast<double>(height) / p.height;
    p.name = std::to_string(width) + "x" + std::to_string(height);
    p.width = width;
    p.height = height;
    p.insetTop = static_cast<int>(std::lround(p.insetTop * scale));
    p.insetBottom = static_cast<int>(std::lround(p.insetBottom * scale));
    return p;
}

Vec4 DeviceProfile::safeArea() const {
    // Insets wider than the screen give an empty area, not a negative one.
    const int w = std::max(0, width - insetLeft - insetRight);
    const int h = std::max(0, height - insetTop - insetBottom);
    return {static_cast<float>(insetLeft), static_cast<float>(insetTop), static_cast<float>(w), static_cast<float>(h)};
}

void DeviceProfile::applyTo(Screen& screen) const {
    screen.setSize(width, height);
    screen.setSafeArea(safeArea());
    screen.setDpi(dpi);
}

}  // namespace rs
