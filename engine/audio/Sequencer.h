#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Score.h"
#include "engine/audio/Synth.h"

namespace rs {

// MIDI note number of a name like "C4" (60), "A4" (69), "F#3", "Bb2" or "C-1" (0).
std::optional<int> midiFromName(std::string_view name);
// Equal temperament, A4 = 440 Hz.
double frequencyOfMidi(double midi);

// How a track sounds: one oscillator through an envelope and an optional low-pass.
struct Instrument {
    synth::Waveform wave = synth::Waveform::Square;
    synth::Adsr envelope;
    float gain = 0.3f;
    float lowPassHz = 0.0f;  // 0: unfiltered
    float gate = 0.9f;       // share of a note's length it is held before its release
};

// A tiny note sequencer: tracks of notes laid end to end at a tempo, rendered to a clip. Each note
// is a voice made only while it sounds (see Score).
class Sequencer {
public:
    struct Note {
        int midi;
        double startBeat;
        double beats;
        float velocity;
    };

    explicit Sequencer(double bpm);

    int addTrack(Instrument instrument);
    // Appends at the end of the track. An unknown note name is logged and becomes a rest.
    Sequencer& note(int track, int midi, double beats, float velocity = 1.0f);
    Sequencer& note(int track, std::string_view name, double beats, float velocity = 1.0f);
    Sequencer& rest(int track, double beats);

    double bpm() const { return bpm_; }
    double secondsPerBeat() const { return 60.0 / bpm_; }
    // The longest track, in beats.
    double lengthBeats() const;
    const std::vector<Note>& notes(int track) const { return tracks_.at(static_cast<size_t>(track)).notes; }

    // Exactly `loopBeats` beats (the sequence's length when 0); tails ringing past the end wrap onto
    // the start, so the clip loops without a seam.
    AudioClip renderLoop(std::string name, double loopBeats = 0.0) const;
    // Plays once; the last notes' tails are kept.
    AudioClip render(std::string name) const;
    // The same as samples, for mixing further before they become a clip.
    synth::Buffer loopBuffer(double loopBeats = 0.0) const;
    synth::Buffer buffer() const;
    // Every note as a voice on layer 0, made when reached: for mixing with more sounds chunk by chunk.
    synth::Score score() const;
    size_t sampleAtBeat(double beat) const;
    // The length of a loop of `loopBeats` (the sequence's length when 0).
    size_t loopSamples(double loopBeats = 0.0) const;

private:
    struct Track {
        Instrument instrument;
        std::vector<Note> notes;
        double cursor = 0.0;
    };

    double bpm_;
    std::vector<Track> tracks_;
};

}  // namespace rs
