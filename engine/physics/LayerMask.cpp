/*
 * Keeps one table of layer names for the whole process and turns names into layer indices and bit
 * masks.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace rs {
namespace {

// Built on the first call, so it is ready even during static initialisation.
std::array<std::string, LayerMask::kLayerCount>& names() {
    static std::array<std::string, LayerMask::kLayerCount> table = [] {
        std::array<std::string, LayerMask::kLayerCount> t;
        t[0] = "Default";
        return t;
    }();
    return table;
}

}  // namespace

int LayerMask::nameToLayer(std::string_view name) {
    // Unnamed layers hold an empty string, so an empty name would otherwise match the first of
    // them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names()[i] == name) return i;
    return -1;
}

std::string LayerMask::layerToName(int layer) {
    return layer >= 0 && layer < kLayerCount ? names()[layer] : std::string();
}

bool LayerMask::setLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return false;
    names()[layer] = std::move(name);
    return true;
}

uint32_t LayerMask::getMask(std::initializer_list<std::string_view> layerNames) {
    uint32_t mask = 0;
    // Names on layers 0 and 3 give 1 | 8 = 9.
    for (std::string_view n : layerNames) mask |= of(nameToLayer(n));
    return mask;
}

}  // namespace rs
