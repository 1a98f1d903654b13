/*
 * Generates mono sample buffers and shapes them with envelopes, filters, mixing and loop seams.
 * Both tone and sweep end in oscillate, which turns the end frequencies into a per-sample ratio
 * and runs a loop compiled for the waveform. No state outlives a call, and the random source is
 * seeded anew each time, so equal arguments give equal samples. The seam functions cut a buffer to
 * its loop length, so they belong after whatever adds a tail.
 */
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
    // `step` is the phase advance per sample, so this is the sample just after the jump. With step
    // 0.1, phase 0.05 gives t = 0.5 and a correction of -0.25, which turns a square's 1 into 0.75.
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

// fmod(x, 1) for x in [0, 2): the same (exact) result without the library call, which cost a
// sixth of the music's making.
double wrapCycle(double x) { return x >= 1.0 ? x - 1.0 : x; }

// One waveform, chosen at compile time so the loop carries no switch; while the frequency holds
// (`Gliding` false) the per-sample step is computed once. The random values only matter to noise.
template <Waveform Wave, bool Gliding>
void oscillateInto(Buffer& out, double hz, double ratio, Random& random) {
    double phase = 0.0;  // in cycles, [0, 1)
    float held = random.range(-1.0f, 1.0f);
    double increment = hz / kAudioSampleRate;
    // Capped at half a cycle so polyBlep's two zones cannot overlap; the phase still advances by
    // the uncapped increment.
    double step = std::min(increment, 0.5);
    for (float& sample : out) {
        if constexpr (Gliding) {
            increment = hz / kAudioSampleRate;
            step = std::min(increment, 0.5);
        }
        double v = 0.0;
        if constexpr (Wave == Waveform::Sine) v = std::sin(kTwoPi * phase);
        // The rising edge is at phase 0; the falling one at 0.5 is moved there by the half-cycle
        // shift, and subtracted because it goes down.
        if constexpr (Wave == Waveform::Square)
            v = (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(wrapCycle(phase + 0.5), step);
        if constexpr (Wave == Waveform::Saw) v = 2.0 * phase - 1.0 - polyBlep(phase, step);
        // Phases 0, 0.25, 0.5 and 0.75 give 0, 1, 0 and -1: corners but no jumps, so no polyBlep.
        if constexpr (Wave == Waveform::Triangle) v = 1.0 - 4.0 * std::abs(wrapCycle(phase + 0.25) - 0.5);
        if constexpr (Wave == Waveform::Noise) v = held;
        sample = static_cast<float>(v);
        phase += increment;
        if (phase >= 1.0) {
            // Above the sample rate one advance can span several cycles (2.75 must become 0.75),
            // so subtracting 1 would not always bring the phase back into range.
            phase -= std::floor(phase);
            if constexpr (Wave == Waveform::Noise) held = random.range(-1.0f, 1.0f);
        }
        if constexpr (Gliding) hz *= ratio;
    }
}

template <Waveform Wave>
void oscillateInto(Buffer& out, double hz, double ratio, Random& random) {
    // pow(1, x) is exactly 1, so a steady tone's frequency never moves.
    if (ratio == 1.0)
        oscillateInto<Wave, false>(out, hz, ratio, random);
    else
        oscillateInto<Wave, true>(out, hz, ratio, random);
}

Buffer oscillate(Waveform wave, double fromHz, double toHz, double seconds, uint64_t seed) {
    const size_t n = samplesFor(seconds);
    Buffer out(n);
    Random random(seed);
    fromHz = std::max(fromHz, 0.01);
    toHz = std::max(toHz, 0.01);
    // n samples have n - 1 steps between them, so the last one plays at `toHz`: 100 to 400 Hz over
    // 3 samples gives ratio 2 and 100, 200, 400.
    const double ratio = n > 1 ? std::pow(toHz / fromHz, 1.0 / static_cast<double>(n - 1)) : 1.0;
    switch (wave) {
        case Waveform::Sine: oscillateInto<Waveform::Sine>(out, fromHz, ratio, random); break;
        case Waveform::Square: oscillateInto<Waveform::Square>(out, fromHz, ratio, random); break;
        case Waveform::Saw: oscillateInto<Waveform::Saw>(out, fromHz, ratio, random); break;
        case Waveform::Triangle: oscillateInto<Waveform::Triangle>(out, fromHz, ratio, random); break;
        case Waveform::Noise: oscillateInto<Waveform::Noise>(out, fromHz, ratio, random); break;
    }
    return out;
}

// y[n] = y[n-1] + a (x[n] - y[n-1]); the low-passed copy, with the chosen starting state.
void lowPassInPlace(Buffer& b, float cutoffHz, bool circular) {
    if (b.empty()) return;
    const double a = 1.0 - std::exp(-kTwoPi * std::max(cutoffHz, 0.0f) / kAudioSampleRate);
    double y = 0.0;
    // This pass writes nothing: it only runs the state to the buffer's end, so the pass below
    // starts as if the loop had already played once.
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
    // Level before the release. A zero attack or decay fails its comparison, so the stage is
    // skipped without dividing by zero.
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
    // A note released halfway through its attack starts from 0.5, and half the release later is at
    // 0.25.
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
    // Any gap is silent: 3 samples mixed at offset 6 into a target of 4 make 9, with 4 and 5 left
    // at zero.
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
    // Long tails wrap as often as needed: with a loop of 4 and 10 samples, 8 and 9 land on 0 and
    // 1.
    for (size_t i = loopSamples; i < buffer.size(); ++i) buffer[i % loopSamples] += buffer[i];
    buffer.resize(loopSamples, 0.0f);
}

void crossfadeTail(Buffer& buffer, size_t loopSamples) {
    if (loopSamples == 0) return buffer.clear();
    // The fade is as long as the excess, at most one loop; without excess the buffer is only
    // padded with zeros.
    const size_t fade = std::min(buffer.size() > loopSamples ? buffer.size() - loopSamples : 0, loopSamples);
    for (size_t i = 0; i < fade; ++i) {
        const float in = static_cast<float>(i) / static_cast<float>(fade);
        // At i = 0 this is exactly the sample that followed the loop's last one, so the jump back
        // to the start continues the sound.
        buffer[i] = buffer[i] * in + buffer[loopSamples + i] * (1.0f - in);
    }
    buffer.resize(loopSamples, 0.0f);
}

}  // namespace rs::synth
