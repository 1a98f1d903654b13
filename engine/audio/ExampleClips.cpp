#include "engine/audio/ExampleClips.h"

#include "engine/audio/Sequencer.h"
#include "engine/audio/Synth.h"

namespace rs::clips {

using namespace synth;

AudioClip click() {
    Buffer body = sweep(Waveform::Sine, 2200.0f, 900.0f, 0.03);
    applyEnvelope(body, Adsr{0.001f, 0.02f, 0.0f, 0.0f}, 0.03);
    Buffer snap = tone(Waveform::Noise, kAudioSampleRate, 0.008, 7);
    highPass(snap, 3000.0f);
    applyEnvelope(snap, Adsr{0.0005f, 0.006f, 0.0f, 0.0f}, 0.008);
    mixInto(body, snap, 0.5f);
    normalize(body, 0.8f);
    return AudioClip("click", std::move(body));
}

AudioClip chime() {
    const Adsr ring{0.002f, 0.1f, 0.35f, 0.6f};
    Buffer out = tone(Waveform::Sine, 1318.5f, 0.8);  // E6
    applyEnvelope(out, ring, 0.2);
    Buffer upper = tone(Waveform::Sine, 1975.5f, 0.8);  // B6
    applyEnvelope(upper, Adsr{0.002f, 0.05f, 0.2f, 0.4f}, 0.15);
    mixInto(out, upper, 0.5f);
    normalize(out, 0.7f);
    return AudioClip("chime", std::move(out));
}

AudioClip engineHumLoop() {
    // Every partial completes a whole number of cycles in the loop (multiples of 2.5 Hz), so the
    // periodic part has no seam; the noise is crossfaded over its own seam.
    constexpr double kLoopSeconds = 0.4;
    const size_t loop = samplesFor(kLoopSeconds);
    Buffer out = tone(Waveform::Saw, 55.0f, kLoopSeconds);
    mixInto(out, tone(Waveform::Sine, 110.0f, kLoopSeconds), 0.6f);
    mixInto(out, tone(Waveform::Square, 27.5f, kLoopSeconds), 0.3f);
    // A slow throb: cylinders firing unevenly.
    Buffer throb = tone(Waveform::Sine, 12.5f, kLoopSeconds);
    for (size_t i = 0; i < out.size(); ++i) out[i] *= 0.8f + 0.2f * throb[i];
    Buffer rumble = tone(Waveform::Noise, 400.0f, kLoopSeconds + 0.05, 3);
    crossfadeTail(rumble, loop);
    mixInto(out, rumble, 0.25f);
    lowPass(out, 900.0f, true);
    normalize(out, 0.7f);
    return AudioClip("engine_hum", std::move(out));
}

AudioClip tuneLoop() {
    Sequencer seq(120.0);
    const int lead = seq.addTrack({Waveform::Square, Adsr{0.005f, 0.08f, 0.5f, 0.12f}, 0.25f, 3500.0f, 0.8f});
    const int bass = seq.addTrack({Waveform::Triangle, Adsr{0.005f, 0.1f, 0.8f, 0.08f}, 0.45f, 0.0f, 0.9f});
    const int hats = seq.addTrack({Waveform::Noise, Adsr{0.001f, 0.03f, 0.0f, 0.02f}, 0.12f, 0.0f, 0.3f});
    for (const char* n : {"E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5"}) seq.note(lead, n, 0.5);
    seq.note(lead, "E5", 1.0).note(lead, "G5", 0.5).note(lead, "E5", 0.5).note(lead, "D5", 2.0);
    for (const char* n : {"C3", "C3", "A2", "A2", "F2", "F2", "G2", "G2"}) seq.note(bass, n, 1.0);
    for (int i = 0; i < 16; ++i) seq.note(hats, 127, 0.5, i % 2 == 0 ? 1.0f : 0.6f);
    // The lead's last note rings past the bar line; renderLoop folds that tail onto the start.
    return seq.renderLoop("tune", 8.0);
}

}  // namespace rs::clips
