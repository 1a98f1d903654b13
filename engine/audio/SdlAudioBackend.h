#pragma once
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioRing.h"

namespace rs {

// Float32 stereo output through an SDL audio device. The frame loop keeps a short queue filled;
// the device's callback only copies from it (silence when it runs dry).
class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the default device; when none opens (no sound card), SDL's "dummy" driver, which
    // consumes samples in real time and plays nothing. False only when even that fails.
    bool open();
    // open() from a thread of the caller's own that ends after: SDL frees its per-thread state
    // (the error text) only on threads it started, so this lets go of it. Null when none opens.
    static std::unique_ptr<SdlAudioBackend> openOnWorker();
    bool isOpen() const { return device_ != 0; }
    // The SDL driver in use ("alsa", "pulseaudio", "dummy", ...).
    const char* driver() const;
    int deviceBufferFrames() const { return deviceFrames_; }
    // Stereo frames the device has taken from the queue, and frames it had to pad with silence.
    uint64_t framesConsumed() const { return consumed_.load(std::memory_order_relaxed); }
    uint64_t framesStarved() const { return starved_.load(std::memory_order_relaxed); }

    const char* name() const override { return "sdl"; }
    int framesWanted(double realDelta) override;
    bool takesSamples() const override { return true; }
    bool realTime() const override { return true; }
    void submit(const float* stereo, int frames) override;
    void setPaused(bool paused) override;

private:
    bool tryOpen();
    void close();
    static void callback(void* self, uint8_t* stream, int bytes);

    uint32_t device_ = 0;
    int deviceFrames_ = 0;
    int queueTargetFrames_ = 0;
    std::unique_ptr<AudioRing> ring_;
    std::atomic<uint64_t> consumed_{0};
    std::atomic<uint64_t> starved_{0};
};

}  // namespace rs
