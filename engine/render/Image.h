#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rs {

// An RGBA8 bitmap in main memory, rows top to bottom. `version` goes up on every change so a
// backend knows when to upload it again.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    uint64_t version = 0;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    void touch() { ++version; }
};

}  // namespace rs
