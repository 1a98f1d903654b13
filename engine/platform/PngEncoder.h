#pragma once
// PNG encoding for screenshots and previews: one call turns an image into the bytes of a PNG file.
// Compression is libdeflate's at a fast level; the game's flat-shaded frames compress well enough
// there, and encoding is what a screenshot run spends most of its time on.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace rs {

enum class PngAlpha {
    Keep,    // RGBA, as the image holds it
    Opaque,  // RGB: the alpha channel is dropped (a picture of the screen)
};

// Empty when the image has no pixels or fewer bytes than its size says.
std::vector<uint8_t> encodePng(const Image& image, PngAlpha alpha);

// Writes `bytes` to `path`, replacing it; false (and no half-written file left behind under that
// name) when any write, the flush or the close fails, as on a full disk.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace rs
