#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

// A small toolkit to make clips in code: oscillators, envelopes, filters, mixing and loop seams.
// Buffers are mono samples at kAudioSampleRate; turn one into a clip with AudioClip(name, buffer).
namespace rs::synth {

using Buffer = std::vector<float>;

size_t samplesFor(double seconds);
Buffer silence(double seconds);

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// A tone at full amplitude. For Noise, `hz` is how often a new random value is drawn
// (at or above the sample rate: white noise; lower: a rumble).
Buffer tone(Waveform wave, float hz, double seconds, uint64_t seed = 1);
// A tone whose frequency glides exponentially from `fromHz` to `toHz`, phase-continuous.
Buffer sweep(Waveform wave, float fromHz, float toHz, double seconds, uint64_t seed = 1);

// Attack, decay and release in seconds; sustain is a level in [0, 1].
struct Adsr {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.1f;
    // Level `t` seconds into a note held for `held` seconds; the release starts from wherever the
    // note was at release time and reaches 0 after `release` seconds.
    float level(double t, double held) const;
};
// Multiplies the buffer by the envelope of a note held for `held` seconds.
void applyEnvelope(Buffer& buffer, const Adsr& envelope, double held);

// One-pole filters. `circular` starts the filter in the state it ends in, for buffers that loop.
void lowPass(Buffer& buffer, float cutoffHz, bool circular = false);
void highPass(Buffer& buffer, float cutoffHz, bool circular = false);

void scale(Buffer& buffer, float gain);
// Adds `source` times `gain` into `target` from sample `offset`, growing `target` as needed.
void mixInto(Buffer& target, const Buffer& source, float gain = 1.0f, size_t offset = 0);
Buffer concat(const Buffer& first, const Buffer& second);
float peak(const Buffer& buffer);
// Scales so the loudest sample is `level` (a silent buffer stays silent).
void normalize(Buffer& buffer, float level = 0.9f);

// Loop seams, both leaving exactly `loopSamples` samples:
// foldTail adds what lies beyond the loop back onto its start (note tails ringing over the end);
// crossfadeTail fades the part beyond the loop in over the start (non-periodic material like noise).
void foldTail(Buffer& buffer, size_t loopSamples);
void crossfadeTail(Buffer& buffer, size_t loopSamples);

}  // namespace rs::synth
