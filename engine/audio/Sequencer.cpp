/*
 * Notes are stored in beats and turned into seconds and samples only when a score is built. Each
 * track has a cursor that note() and rest() push forward, so call order within a track is playing
 * order while separate tracks run in parallel from beat zero. score() turns every note into a
 * deferred voice, and the loop and play-once renderers differ only in how they ask that score to
 * treat its end.
 */
#include "engine/audio/Sequencer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Log.h"

namespace rs {

std::optional<int> midiFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Semitones above C, since octave numbers change at C: A and B sit at the top of their octave.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    // The accidental may step outside the octave: "Cb4" gives -1 here and ends as 59, the same
    // note as "B3".
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
    bool negative = false;
    if (i < name.size() && name[i] == '-') {
        negative = true;
        ++i;
    }
    // Exactly one digit must remain, so "C", "C10" and "C4x" are all rejected.
    if (i == name.size() || i + 1 < name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
    const int octave = (name[i] - '0') * (negative ? -1 : 1);
    // "A4" gives 5 * 12 + 9 = 69. The highest name accepted is "G9" at 127; "A9" would be 129.
    const int midi = (octave + 1) * 12 + semitone;
    if (midi < 0 || midi > 127) return std::nullopt;
    return midi;
}

// Twelve steps double the frequency: 69 gives 440 Hz and 81 gives 880 Hz.
double frequencyOfMidi(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

Sequencer::Sequencer(double bpm) : bpm_(bpm > 0.0 ? bpm : 120.0) {
    if (bpm <= 0.0) log::error("sequencer: tempo must be positive; using 120 bpm");
}

int Sequencer::addTrack(Instrument instrument) {
    tracks_.push_back({instrument, {}, 0.0});
    return static_cast<int>(tracks_.size()) - 1;
}

Sequencer& Sequencer::note(int track, int midi, double beats, float velocity) {
    Track& t = tracks_.at(static_cast<size_t>(track));
    t.notes.push_back({std::clamp(midi, 0, 127), t.cursor, beats, velocity});
    t.cursor += beats;
    return *this;
}

Sequencer& Sequencer::note(int track, std::string_view name, double beats, float velocity) {
    if (auto midi = midiFromName(name)) return note(track, *midi, beats, velocity);
    log::error("sequencer: unknown note '" + std::string(name) + "'; played as a rest");
    return rest(track, beats);
}

Sequencer& Sequencer::rest(int track, double beats) {
    tracks_.at(static_cast<size_t>(track)).cursor += beats;
    return *this;
}

double Sequencer::lengthBeats() const {
    double beats = 0.0;
    for (const Track& t : tracks_) beats = std::max(beats, t.cursor);
    return beats;
}

size_t Sequencer::sampleAtBeat(double beat) const { return synth::samplesFor(beat * secondsPerBeat()); }

synth::Score Sequencer::score() const {
    synth::Score out;
    for (const Track& t : tracks_) {
        const Instrument& in = t.instrument;
        for (const Note& n : t.notes) {
            const double held = n.beats * secondsPerBeat() * in.gate;
            // The release is added after the gated part, so a voice can overlap the next note: one
            // beat at 120 bpm with gate 0.9 and release 0.12 is held 0.45 s and lasts 0.57 s.
            const double seconds = held + in.envelope.release;
            // Taken from the absolute beat, so rounding to whole samples does not build up from
            // note to note.
            const size_t start = sampleAtBeat(n.startBeat);
            // Noise voices differ note to note rather than repeating one burst.
            const uint64_t seed = 1 + static_cast<uint64_t>(n.midi) * 131 + start;
            const float hz = static_cast<float>(frequencyOfMidi(n.midi));
            // Captures copies because the score runs this later, possibly after the sequencer has
            // changed or gone.
            auto voice = [in, hz, held, seconds, seed] {
                synth::Buffer v = synth::tone(in.wave, hz, seconds, seed);
                synth::applyEnvelope(v, in.envelope, held);
                if (in.lowPassHz > 0.0f) synth::lowPass(v, in.lowPassHz);
                return v;
            };
            out.place(0, voice, synth::samplesFor(seconds), in.gain * n.velocity, start);
        }
    }
    return out;
}

size_t Sequencer::loopSamples(double loopBeats) const {
    return sampleAtBeat(loopBeats > 0.0 ? loopBeats : lengthBeats());
}

synth::Buffer Sequencer::loopBuffer(double loopBeats) const { return score().loop(loopSamples(loopBeats)); }

// The minimum length keeps a closing rest as silence, while a tail that rings beyond it still
// lengthens the result.
synth::Buffer Sequencer::buffer() const { return score().once(sampleAtBeat(lengthBeats())); }

AudioClip Sequencer::renderLoop(std::string name, double loopBeats) const {
    return AudioClip::fromPcm(std::move(name), score().loopPcm(loopSamples(loopBeats)));
}

AudioClip Sequencer::render(std::string name) const {
    return AudioClip::fromPcm(std::move(name), score().oncePcm(sampleAtBeat(lengthBeats())));
}

}  // namespace rs
