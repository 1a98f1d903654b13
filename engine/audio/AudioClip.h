#pragma once
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace rs {

// Every clip and the output run at this rate; nothing is resampled between them but pitch.
inline constexpr int kAudioSampleRate = 44100;

// The 16-bit sample of a float one in [-1, 1]: clamped, and silence for a non-finite one (a NaN
// would reach the output as noise).
inline int16_t pcmSample(float s) {
    s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    return static_cast<int16_t>(std::clamp(std::lround(s * 32768.0f), -32768L, 32767L));
}

// 16-bit PCM, mono or interleaved stereo, made by the synthesis toolkit. A clip is either made at
// once from float samples in [-1, 1], or deferred: a recipe that makes its samples when first
// needed, so a clip nobody hears costs nothing. Copies share the samples; once made they never change,
// so the frame loop and a worker making them may hold the same clip.
class AudioClip {
public:
    // Makes float samples in [-1, 1]; its intermediate buffers are freed when it returns.
    using Recipe = std::function<std::vector<float>()>;
    // Makes the 16-bit samples themselves, so long clips need no float copy of the whole.
    using PcmRecipe = std::function<std::vector<int16_t>()>;

    AudioClip(std::string name, std::vector<float> samples, int channels = 1);
    AudioClip(std::string name, Recipe recipe, int channels = 1);
    AudioClip(std::string name, PcmRecipe recipe, int channels = 1);
    static AudioClip fromPcm(std::string name, std::vector<int16_t> pcm, int channels = 1);
    static AudioClip stereo(std::string name, const std::vector<float>& left, const std::vector<float>& right);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }

    // The samples are in. A deferred clip is not until prepare() has run.
    bool ready() const { return data_->ready.load(std::memory_order_acquire); }
    // Makes the samples on this thread unless they are made; waits while another thread makes them.
    void prepare() const;

    // Sample frames (one sample per channel each); 0 until ready.
    size_t frames() const { return ready() ? data_->pcm.size() / static_cast<size_t>(channels_) : 0; }
    double length() const { return static_cast<double>(frames()) / kAudioSampleRate; }
    // Empty until ready.
    std::span<const int16_t> pcm() const;
    // The samples as floats, made first if need be.
    std::vector<float> toFloat() const;
    // Only on a ready clip.
    float sample(size_t frame, int channel = 0) const {
        return static_cast<float>(data_->pcm[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)]) *
               (1.0f / 32768.0f);
    }

private:
    struct Data {
        std::once_flag made;
        std::atomic<bool> ready{false};
        PcmRecipe recipe;
        std::vector<int16_t> pcm;
    };
    void store(std::vector<int16_t> pcm) const;

    std::string name_;
    int channels_;
    std::shared_ptr<Data> data_;
};

}  // namespace rs
