#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rs {

// Physics layers are 0..31; a mask has bit n set for layer n. Layer names are project
// configuration shared by every engine: layer 0 is "Default", the others start unnamed.
class LayerMask {
public:
    static constexpr uint32_t kEverything = 0xffffffffu;
    static constexpr uint32_t kNothing = 0;
    static constexpr int kLayerCount = 32;

    static constexpr uint32_t of(int layer) {
        return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u;
    }
    static constexpr bool contains(uint32_t mask, int layer) { return (mask & of(layer)) != 0; }

    // -1 for a name no layer has.
    static int nameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string layerToName(int layer);
    // Returns false (and names nothing) for a layer outside 0..31.
    static bool setLayerName(int layer, std::string name);
    // Unknown names add nothing.
    static uint32_t getMask(std::initializer_list<std::string_view> names);
};

}  // namespace rs
