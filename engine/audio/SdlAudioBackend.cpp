/*
 * Stereo float samples pass from the frame loop to an SDL audio device through a ring buffer. Each
 * frame the caller asks framesWanted() how far the queue is below its target and hands that many
 * frames to submit(); SDL's callback drains the ring on its own schedule. The ring and two atomic
 * counters are what both sides touch, so the ring has to exist before the device starts and the
 * device has to close before the ring goes.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace rs {
namespace {
constexpr int kChannels = 2;
constexpr int kDeviceFrames = 1024;  // about 23 ms a callback
}  // namespace

SdlAudioBackend::~SdlAudioBackend() { close(); }

bool SdlAudioBackend::open() {
    if (isOpen()) return true;
    if (tryOpen()) return true;
    log::warning(std::string("audio: no output device (") + SDL_GetError() + "); using the silent dummy driver");
    // Override priority outranks a driver chosen through the environment; the reset below keeps
    // later audio starts from being tied to the dummy.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = tryOpen();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!opened) log::error(std::string("audio: the dummy driver failed too: ") + SDL_GetError());
    return opened;
}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::openOnWorker() {
    auto backend = std::make_unique<SdlAudioBackend>();
    const bool opened = backend->open();
    if (!opened) backend.reset();
    // Comes last because open() may still read the error text that this frees.
    SDL_TLSCleanup();
    return backend;
}

bool SdlAudioBackend::tryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kDeviceFrames;
    want.callback = &SdlAudioBackend::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants, the mixer always sees this format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        // Balances the init above, so that a retry starts the subsystem afresh and can pick
        // another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    deviceFrames_ = have.samples;
    // Two device buffers plus two 60 Hz frames keep the callback fed through an uneven frame.
    queueTargetFrames_ = 2 * deviceFrames_ + 2 * kAudioSampleRate / 60;
    // Room for twice the target, counted in floats rather than frames: a target of 3000 frames
    // gives 12000.
    ring_ = std::make_unique<AudioRing>(static_cast<size_t>(2 * queueTargetFrames_ * kChannels));
    // SDL opens devices paused. Unpausing is the last step because the callback uses ring_ without
    // a null check.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioBackend::close() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* SdlAudioBackend::driver() const {
    const char* d = isOpen() ? SDL_GetCurrentAudioDriver() : nullptr;
    return d ? d : "";
}

int SdlAudioBackend::framesWanted(double /*realDelta*/) {
    if (!ring_) return 0;
    const int queued = static_cast<int>(ring_->available() / kChannels);
    // With a target of 3000 frames and 1000 queued this asks for 2000; at or above the target it
    // asks for none.
    return queued < queueTargetFrames_ ? queueTargetFrames_ - queued : 0;
}

void SdlAudioBackend::submit(const float* stereo, int frames) {
    if (ring_ && frames > 0) ring_->write(stereo, static_cast<size_t>(frames) * kChannels);
}

void SdlAudioBackend::setPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioBackend::callback(void* self, uint8_t* stream, int bytes) {
    auto& backend = *static_cast<SdlAudioBackend*>(self);
    // SDL counts bytes: 1024 stereo frames arrive as 8192 bytes, or 2048 floats. If the ring
    // yields 1536 of them, 768 frames count as consumed and 256 as starved.
    const size_t samples = static_cast<size_t>(bytes) / sizeof(float);
    const size_t real = backend.ring_->read(reinterpret_cast<float*>(stream), samples);
    backend.consumed_.fetch_add(real / kChannels, std::memory_order_relaxed);
    backend.starved_.fetch_add((samples - real) / kChannels, std::memory_order_relaxed);
}

}  // namespace rs
