#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Random.h"

namespace rs::synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Smooths a step at phase 0 over one sample each side; naive square and saw edges alias audibly.
double polyBlep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

Buffer oscillate(Waveform wave, double fromHz, double toHz, double seconds, uint64_t seed) {
    const size_t n = samplesFor(seconds);
    Buffer out(n);
    Random random(seed);
    fromHz = std::max(fromHz, 0.01);
    toHz = std::max(toHz, 0.01);
    const double ratio = n > 1 ? std::pow(toHz / fromHz, 1.0 / static_cast<double>(n - 1)) : 1.0;
    double hz = fromHz;
    double phase = 0.0;  // in cycles, [0, 1)
    float held = random.range(-1.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        const double step = std::min(hz / kAudioSampleRate, 0.5);
        double v = 0.0;
        switch (wave) {
            case Waveform::Sine: v = std::sin(kTwoPi * phase); break;
            case Waveform::Square:
                v = (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(std::fmod(phase + 0.5, 1.0), step);
                break;
            case Waveform::Saw: v = 2.0 * phase - 1.0 - polyBlep(phase, step); break;
            case Waveform::Triangle: v = 1.0 - 4.0 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5); break;
            case Waveform::Noise: v = held; break;
        }
        out[i] = static_cast<float>(v);
        phase += hz / kAudioSampleRate;
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            held = random.range(-1.0f, 1.0f);
        }
        hz *= ratio;
    }
    return out;
}

// y[n] = y[n-1] + a (x[n] - y[n-1]); the low-passed copy, with the chosen starting state.
void lowPassInPlace(Buffer& b, float cutoffHz, bool circular) {
    if (b.empty()) return;
    const double a = 1.0 - std::exp(-kTwoPi * std::max(cutoffHz, 0.0f) / kAudioSampleRate);
    double y = 0.0;
    if (circular)
        for (float x : b) y += a * (x - y);
    for (float& x : b) {
        y += a * (x - y);
        x = static_cast<float>(y);
    }
}

}  // namespace

size_t samplesFor(double seconds) {
    return seconds > 0.0 ? static_cast<size_t>(std::llround(seconds * kAudioSampleRate)) : 0;
}

Buffer silence(double seconds) { return Buffer(samplesFor(seconds), 0.0f); }

Buffer tone(Waveform wave, float hz, double seconds, uint64_t seed) { return oscillate(wave, hz, hz, seconds, seed); }

Buffer sweep(Waveform wave, float fromHz, float toHz, double seconds, uint64_t seed) {
    return oscillate(wave, fromHz, toHz, seconds, seed);
}

float Adsr::level(double t, double held) const {
    auto sustained = [this](double at) -> double {
        if (at < 0.0) return 0.0;
        if (at < attack) return at / attack;
        at -= attack;
        if (at < decay) return 1.0 + (sustain - 1.0) * (at / decay);
        return sustain;
    };
    if (t < held) return static_cast<float>(sustained(t));
    const double after = t - held;
    if (release <= 0.0f || after >= release) return 0.0f;
    return static_cast<float>(sustained(held) * (1.0 - after / release));
}

void applyEnvelope(Buffer& buffer, const Adsr& envelope, double held) {
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] *= envelope.level(static_cast<double>(i) / kAudioSampleRate, held);
}

void lowPass(Buffer& buffer, float cutoffHz, bool circular) { lowPassInPlace(buffer, cutoffHz, circular); }

void highPass(Buffer& buffer, float cutoffHz, bool circular) {
    Buffer low = buffer;
    lowPassInPlace(low, cutoffHz, circular);
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] -= low[i];
}

void scale(Buffer& buffer, float gain) {
    for (float& s : buffer) s *= gain;
}

void mixInto(Buffer& target, const Buffer& source, float gain, size_t offset) {
    if (target.size() < offset + source.size()) target.resize(offset + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i) target[offset + i] += source[i] * gain;
}

Buffer concat(const Buffer& first, const Buffer& second) {
    Buffer out = first;
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

float peak(const Buffer& buffer) {
    float p = 0.0f;
    for (float s : buffer) p = std::max(p, std::abs(s));
    return p;
}

void normalize(Buffer& buffer, float level) {
    const float p = peak(buffer);
    if (p > 0.0f) scale(buffer, level / p);
}

void foldTail(Buffer& buffer, size_t loopSamples) {
    if (loopSamples == 0) return buffer.clear();
    for (size_t i = loopSamples; i < buffer.size(); ++i) buffer[i % loopSamples] += buffer[i];
    buffer.resize(loopSamples, 0.0f);
}

void crossfadeTail(Buffer& buffer, size_t loopSamples) {
    if (loopSamples == 0) return buffer.clear();
    const size_t fade = std::min(buffer.size() > loopSamples ? buffer.size() - loopSamples : 0, loopSamples);
    for (size_t i = 0; i < fade; ++i) {
        const float in = static_cast<float>(i) / static_cast<float>(fade);
        buffer[i] = buffer[i] * in + buffer[loopSamples + i] * (1.0f - in);
    }
    buffer.resize(loopSamples, 0.0f);
}

}  // namespace rs::synth
