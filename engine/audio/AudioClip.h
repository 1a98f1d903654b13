#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace rs {

// Every clip and the output run at this rate; nothing is resampled between them but pitch.
inline constexpr int kAudioSampleRate = 44100;

// PCM float samples in [-1, 1], mono or interleaved stereo, made by the synthesis toolkit.
class AudioClip {
public:
    AudioClip(std::string name, std::vector<float> samples, int channels = 1);
    static AudioClip stereo(std::string name, const std::vector<float>& left, const std::vector<float>& right);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    // Sample frames (one sample per channel each).
    size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
    double length() const { return static_cast<double>(frames()) / kAudioSampleRate; }
    std::span<const float> samples() const { return samples_; }
    float sample(size_t frame, int channel = 0) const {
        return samples_[frame * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
    }

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
};

}  // namespace rs
