#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace rs {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels == 2 ? 2 : 1) {
    if (channels != 1 && channels != 2) log::error("audio clip '" + name_ + "': only mono or stereo; kept as mono");
    // A half frame or a non-finite sample would reach the output as noise or NaN.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
    for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

AudioClip AudioClip::stereo(std::string name, const std::vector<float>& left, const std::vector<float>& right) {
    const size_t n = std::max(left.size(), right.size());
    std::vector<float> interleaved(n * 2, 0.0f);
    for (size_t i = 0; i < left.size(); ++i) interleaved[2 * i] = left[i];
    for (size_t i = 0; i < right.size(); ++i) interleaved[2 * i + 1] = right[i];
    return AudioClip(std::move(name), std::move(interleaved), 2);
}

}  // namespace rs
