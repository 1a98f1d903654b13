#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"

namespace rs {
namespace {

constexpr int kChunkFrames = 1024;

// Advances a play head by `frames` output frames at `rate` clip frames each. Returns false when a
// non-looping clip has ended.
bool advance(double& position, double rate, int frames, size_t length, bool loop) {
    position += rate * frames;
    if (position < static_cast<double>(length)) return true;
    if (!loop || length == 0) return false;
    position = std::fmod(position, static_cast<double>(length));
    return true;
}

// Adds `frames` frames of `clip` from `position` at `rate` (linear interpolation) times `gain`
// into interleaved stereo `out`; wraps when looping. Returns false when the clip ended.
bool render(const AudioClip& clip, double& position, double rate, bool loop, float gain, float* out, int frames) {
    const size_t length = clip.frames();
    if (length == 0) return false;
    if (rate <= 0.0) return true;  // held in place, silent
    const bool stereo = clip.channels() == 2;
    for (int i = 0; i < frames; ++i) {
        if (position >= static_cast<double>(length)) {
            if (!loop) return false;
            position = std::fmod(position, static_cast<double>(length));
        }
        const size_t at = static_cast<size_t>(position);
        const float t = static_cast<float>(position - static_cast<double>(at));
        size_t next = at + 1;
        // Past the last frame a loop continues from its first; a one-time clip holds its last.
        if (next == length) next = loop ? 0 : at;
        const float l0 = clip.sample(at, 0), l1 = clip.sample(next, 0);
        const float left = l0 + (l1 - l0) * t;
        float right = left;
        if (stereo) {
            const float r0 = clip.sample(at, 1), r1 = clip.sample(next, 1);
            right = r0 + (r1 - r0) * t;
        }
        out[2 * i] += left * gain;
        out[2 * i + 1] += right * gain;
        position += rate;
    }
    return position < static_cast<double>(length) || loop;
}

}  // namespace

AudioMixer::AudioMixer(Engine& engine) : engine_(engine), backend_(std::make_unique<NullAudioBackend>()) {}

AudioMixer::~AudioMixer() {
    // The opening thread uses SDL: it is done before the device it made goes.
    if (opening_.valid()) opening_.wait();
}

void AudioMixer::start(Output output, const std::string& path) {
    awaitOutput();
    if (output == Output::File)
        backend_ = std::make_unique<WavAudioBackend>(path);
    else
        backend_ = std::make_unique<NullAudioBackend>();  // a device's stand-in until it is open
    if (output == Output::Device) {
        opening_ = std::async(std::launch::async, []() -> std::unique_ptr<SdlAudioBackend> {
            try {
                return SdlAudioBackend::openOnWorker();
            } catch (...) {
                return nullptr;  // a device that cannot be opened is no output, whatever the reason
            }
        });
    }
    backend_->setPaused(paused_);
}

void AudioMixer::awaitOutput() {
    if (opening_.valid()) adoptDevice(opening_.get());
}

std::string AudioMixer::finishOutput() {
    awaitOutput();
    return backend_->finish();
}

void AudioMixer::adoptDevice(std::unique_ptr<SdlAudioBackend> device) {
    if (!device) {
        log::error("audio: no output could be opened; running silent");
        return;
    }
    log::info(std::string("audio: output through SDL driver '") + device->driver() + "'");
    device->setPaused(paused_);
    backend_ = std::move(device);
}

NullAudioBackend* AudioMixer::nullBackend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

void AudioMixer::setMasterVolume(float volume) {
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioMixer::setOutputPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    backend_->setPaused(paused);
}

void AudioMixer::addPlaying(AudioSource& source) {
    for (const auto& r : playing_)
        if (r.get() == &source) return;
    playing_.push_back(Ref<AudioSource>(&source));
}

size_t AudioMixer::activeSourceCount() const {
    size_t n = 0;
    for (const auto& r : playing_)
        if (const AudioSource* s = r.get(); s && (s->playing_ || !s->oneShots_.empty())) ++n;
    return n;
}

bool AudioMixer::mixable(const std::shared_ptr<const AudioClip>& clip) {
    if (clip->ready()) return true;
    if (backend_->realTime())
        maker_.request(clip);
    else
        clip->prepare();
    return clip->ready();
}

void AudioMixer::mix(float* out, int frames) {
    if (out) std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
    if (frames <= 0) return;
    for (const auto& ref : playing_) {
        AudioSource* s = ref.get();
        if (!s) continue;
        const double rate = s->pitch_;
        const float gain = s->mute_ ? 0.0f : s->volume_;
        // A clip not made yet holds its place: it starts from the beginning once it is made.
        if (s->playing_ && !s->paused_ && (out ? mixable(s->clip_) : s->clip_->ready())) {
            const bool more = out ? render(*s->clip_, s->position_, rate, s->loop_, gain, out, frames)
                                  : advance(s->position_, rate, frames, s->clip_->frames(), s->loop_);
            if (!more) {
                s->playing_ = false;
                s->position_ = 0.0;
            }
        }
        std::erase_if(s->oneShots_, [&](AudioSource::OneShot& o) {
            // Without samples taken, a one-shot never made is over at once: nobody would hear it.
            if (!out) return !o.clip->ready() || !advance(o.position, rate, frames, o.clip->frames(), false);
            if (!mixable(o.clip)) return false;
            return !render(*o.clip, o.position, rate, false, gain * o.volumeScale, out, frames);
        });
    }
    std::erase_if(playing_, [](const Ref<AudioSource>& r) {
        const AudioSource* s = r.get();
        return !s || (!s->playing_ && s->oneShots_.empty());
    });
    if (!out) return;
    for (int i = 0; i < 2 * frames; ++i) {
        const float v = out[i] * masterVolume_;
        out[i] = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
}

void AudioMixer::onStage(FrameStage stage) {
    if (stage != FrameStage::EndOfFrame) return;
    if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        adoptDevice(opening_.get());
    if (paused_) return;
    int frames = backend_->framesWanted(engine_.time().unscaledDeltaTime);
    const bool takes = backend_->takesSamples();
    if (takes) scratch_.resize(2 * kChunkFrames);
    while (frames > 0) {
        const int n = std::min(frames, kChunkFrames);
        mix(takes ? scratch_.data() : nullptr, n);
        if (takes) backend_->submit(scratch_.data(), n);
        frames -= n;
    }
}

}  // namespace rs
