/*
 * Turns the mixer's real-time steps into whole audio frames and, for the WAV backend, into a file.
 * Both backends share one conversion and each carries its own remainder in owed_, so rounding
 * never builds up into drift. The WAV backend writes a provisional header, appends samples on each
 * submit, and rewrites the header on destruction, when the length is known.
 */
#include <algorithm>
#include <cmath>

#include <stdexcept>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace rs {
namespace {

// Whole frames for `realDelta` seconds; the fraction is carried in `owed`.
int framesFor(double realDelta, double& owed) {
    // A negative step counts as zero. A step of 1/128 s is 344.53125 frames: the first call
    // returns 344, the second 345 with 0.0625 carried on.
    owed += std::max(realDelta, 0.0) * kAudioSampleRate;
    const double whole = std::floor(owed);
    owed -= whole;
    return static_cast<int>(whole);
}

void put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
// Low half first, so the file is little-endian whatever the host's byte order.
void put32(std::FILE* f, uint32_t v) {
    put16(f, static_cast<uint16_t>(v & 0xffff));
    put16(f, static_cast<uint16_t>(v >> 16));
}

}  // namespace

int NullAudioBackend::framesWanted(double realDelta) { return framesFor(realDelta, owed_); }

WavAudioBackend::WavAudioBackend(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) throw std::runtime_error("cannot write the audio file '" + path + "'");
    writeHeader();
}

WavAudioBackend::~WavAudioBackend() {
    // The header has a fixed length, so rewriting it at the start leaves the samples after it
    // untouched.
    std::fseek(file_, 0, SEEK_SET);
    writeHeader();  // now with the sizes
    std::fclose(file_);
}

void WavAudioBackend::writeHeader() {
    constexpr uint16_t kChannels = 2, kBits = 16;
    // written_ counts frames, four bytes each. The cap leaves room for the 36 added below, which
    // would otherwise wrap 32 bits.
    const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(written_ * kChannels * 2, 0xffffffffu - 36));
    std::fwrite("RIFF", 1, 4, file_);
    put32(file_, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    put32(file_, 16);
    put16(file_, 1);  // PCM
    put16(file_, kChannels);
    put32(file_, kAudioSampleRate);
    put32(file_, kAudioSampleRate * kChannels * kBits / 8);
    put16(file_, kChannels * kBits / 8);
    put16(file_, kBits);
    std::fwrite("data", 1, 4, file_);
    put32(file_, data);
}

int WavAudioBackend::framesWanted(double realDelta) { return framesFor(realDelta, owed_); }

void WavAudioBackend::submit(const float* stereo, int frames) {
    if (frames <= 0) return;
    std::vector<unsigned char> bytes(static_cast<size_t>(frames) * 4);
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
        // Full scale is uneven: -1.0 maps to -32768, but 1.0 gives 32768 and must be clamped to
        // 32767.
        const long v = std::clamp(std::lround(stereo[i] * 32768.0f), -32768L, 32767L);
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        bytes[2 * i] = static_cast<unsigned char>(u & 0xff);
        bytes[2 * i + 1] = static_cast<unsigned char>(u >> 8);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    written_ += static_cast<uint64_t>(frames);
}

void NullAudioBackend::onPlay(const AudioClip& clip) {
    ++plays_;
    ++byName_[clip.name()];
}

void NullAudioBackend::onOneShot(const AudioClip& clip) {
    ++oneShots_;
    ++byName_[clip.name()];
}

int NullAudioBackend::count(const std::string& clipName) const {
    // Looks up without inserting, so asking about a clip never played gives 0 and adds no entry.
    auto it = byName_.find(clipName);
    return it == byName_.end() ? 0 : it->second;
}

}  // namespace rs
