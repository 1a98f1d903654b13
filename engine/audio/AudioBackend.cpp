/*
 * Turns elapsed time into whole audio frames and either counts what was played or writes the mix
 * to a WAV file. The caller asks for a frame count, then submits that many; both backends carry
 * the unused fraction in `owed_`. The WAV header goes out first with zero sizes and is rewritten
 * at the end from `written_`.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"

namespace rs {
namespace {

// Whole frames for `realDelta` seconds; the fraction is carried in `owed`.
int framesFor(double realDelta, double& owed) {
    // At 0.016 s a step is 705.6 frames: the first gives 705 and carries 0.6, the second gives 706
    // and carries 0.2. A negative step counts as zero.
    owed += std::max(realDelta, 0.0) * kAudioSampleRate;
    const double whole = std::floor(owed);
    owed -= whole;
    return static_cast<int>(whole);
}

// Low byte first whatever the machine's byte order, as WAV requires.
void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

int NullAudioBackend::framesWanted(double realDelta) { return framesFor(realDelta, owed_); }

WavAudioBackend::WavAudioBackend(const std::string& path) {
    if (!file_.open(path, OutputFile::Mode::Truncate, "the audio file")) throw std::runtime_error(file_.error());
    if (!file_.write(header())) log::error(file_.error());
}

WavAudioBackend::~WavAudioBackend() { finish(); }

std::string WavAudioBackend::finish() {
    // The destructor calls this too, so a second call must only repeat the result.
    if (finished_) return file_.error();
    finished_ = true;
    // A pipe keeps the sizes of the header it started with.
    if (file_.seekable() && !file_.writeAt(0, header())) log::error(file_.error());
    file_.close();
    return file_.error();
}

std::string WavAudioBackend::header() const {
    constexpr uint16_t kChannels = 2, kBits = 16;
    // Four bytes a frame, capped so that 36 + data still fits the 32-bit RIFF size.
    const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(written_ * kChannels * 2, 0xffffffffu - 36));
    std::string h = "RIFF";
    put32(h, 36 + data);
    h += "WAVEfmt ";
    put32(h, 16);
    put16(h, 1);  // PCM
    put16(h, kChannels);
    put32(h, kAudioSampleRate);
    put32(h, kAudioSampleRate * kChannels * kBits / 8);
    put16(h, kChannels * kBits / 8);
    put16(h, kBits);
    h += "data";
    put32(h, data);
    return h;
}

int WavAudioBackend::framesWanted(double realDelta) { return framesFor(realDelta, owed_); }

void WavAudioBackend::submit(const float* stereo, int frames) {
    if (frames <= 0 || file_.failed() || finished_) return;
    std::string bytes(static_cast<size_t>(frames) * 4, '\0');
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) {
        // 1.0 scales to 32768, one past the 16-bit range, and is held at 32767; -1.0 fits exactly.
        const long v = std::clamp(std::lround(stereo[i] * 32768.0f), -32768L, 32767L);
        const auto u = static_cast<uint16_t>(static_cast<int16_t>(v));
        bytes[2 * i] = static_cast<char>(u & 0xff);
        bytes[2 * i + 1] = static_cast<char>(u >> 8);
    }
    if (!file_.write(bytes)) {
        log::error(file_.error() + "; the rest of the sound is not written");
        return;
    }
    // Counted only after a good write, so the final header leaves out a failed block.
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
    auto it = byName_.find(clipName);
    return it == byName_.end() ? 0 : it->second;
}

}  // namespace rs
