/*
 * Encodes an image as PNG in memory and writes byte buffers to disk. encodePng filters the rows,
 * compresses them as one zlib stream and wraps the result in chunks after the signature. Failures
 * come back as an empty vector or false, so callers must check the result.
 */
#include "engine/platform/PngEncoder.h"

#include <libdeflate.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace rs {

namespace {

// Fast enough to keep up with a shot every frame on two cores; level 6 is half again smaller
// and four times slower.
constexpr int kCompressionLevel = 1;

// PNG integers are big-endian: 1080 is written as 00 00 04 38.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), b, b + 4);
}

// The length counts the data alone, but the checksum also covers the four type bytes, hence start
// is taken after the length and size + 4 is summed. An empty chunk may pass null data.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    putU32(out, static_cast<uint32_t>(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    putU32(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

std::vector<uint8_t> encodePng(const Image& image, PngAlpha alpha) {
    const int w = image.width, h = image.height;
    // Widening w first keeps the product out of int arithmetic, where large dimensions could
    // overflow.
    if (w <= 0 || h <= 0 || image.pixels.size() < static_cast<size_t>(w) * h * 4) return {};
    const int channels = alpha == PngAlpha::Opaque ? 3 : 4;
    const size_t rowBytes = static_cast<size_t>(w) * channels;

    // Every row uses the "up" filter: flat colours and vertical gradients become runs of zeros.
    std::vector<uint8_t> filtered((rowBytes + 1) * h);
    // PNG treats the row above the first as zeros, so the first row passes through unchanged.
    std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = image.at(0, y);
        if (channels == 4) {
            std::memcpy(current.data(), src, rowBytes);
        } else {
            for (int x = 0; x < w; ++x) std::memcpy(&current[static_cast<size_t>(x) * 3], src + x * 4, 3);
        }
        uint8_t* dst = &filtered[(rowBytes + 1) * y];
        // Each row starts with its filter type; 2 is "up".
        dst[0] = 2;
        // Differences wrap modulo 256: 10 under 250 stores 16, and a decoder's 16 + 250 wraps back
        // to 10.
        for (size_t i = 0; i < rowBytes; ++i) dst[i + 1] = static_cast<uint8_t>(current[i] - previous[i]);
        // The next row needs this one's unfiltered bytes; swapping avoids a copy, and current is
        // overwritten anyway.
        previous.swap(current);
    }

    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(kCompressionLevel));
    if (!compressor) return {};
    std::vector<uint8_t> idat(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const size_t packed = libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), idat.data(), idat.size());
    // Zero means the output did not fit. Otherwise only the first packed bytes of idat are
    // meaningful, which is why its chunk uses packed and not idat.size().
    if (packed == 0) return {};

    std::vector<uint8_t> png;
    // Signature, header chunk and chunk framing take 57 bytes, so 64 spare avoids reallocation.
    png.reserve(packed + 64);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.insert(png.end(), kSignature, kSignature + 8);
    std::vector<uint8_t> header;
    putU32(header, static_cast<uint32_t>(w));
    putU32(header, static_cast<uint32_t>(h));
    header.push_back(8);                          // bits per channel
    header.push_back(channels == 4 ? 6 : 2);      // RGBA or RGB
    header.insert(header.end(), {0, 0, 0});       // deflate, adaptive filtering, no interlace
    putChunk(png, "IHDR", header.data(), header.size());
    putChunk(png, "IDAT", idat.data(), packed);
    putChunk(png, "IEND", nullptr, 0);
    return png;
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands before ok so that it runs even after a failed write; likewise fclose, which
    // must release the file. Buffered data may only fail here, on a full disk for example.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace rs
