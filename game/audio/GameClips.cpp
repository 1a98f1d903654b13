#include "game/audio/GameClips.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string>

#include "engine/audio/Score.h"
#include "engine/audio/Sequencer.h"
#include "engine/audio/Synth.h"
#include "engine/core/Random.h"
#include "game/audio/SoundTypes.h"

namespace {

using namespace rs::synth;
using rs::AudioClip;
using W = Waveform;

float hz(const char* note) { return static_cast<float>(rs::frequencyOfMidi(rs::midiFromName(note).value_or(69))); }
float hzMidi(int midi) { return static_cast<float>(rs::frequencyOfMidi(midi)); }
size_t at(double seconds) { return samplesFor(seconds); }

// Exponential decay from full level after a short linear attack, a sample at a time: struck and
// plucked things ring out this way, which a linear release does not imitate.
class Decay {
public:
    Decay(double tau, double attack)
        : k_(std::exp(-1.0 / (tau * rs::kAudioSampleRate))), rise_(std::max<size_t>(samplesFor(attack), 1)) {}
    float next() {
        const double ramp = i_ < rise_ ? static_cast<double>(i_) / static_cast<double>(rise_) : 1.0;
        const float level = static_cast<float>(g_ * ramp);
        g_ *= k_;
        ++i_;
        return level;
    }

private:
    double k_;
    size_t rise_;
    double g_ = 1.0;
    size_t i_ = 0;
};

void strike(Buffer& b, double tau, double attack = 0.002) {
    Decay decay(tau, attack);
    for (float& s : b) s *= decay.next();
}

// A sine by rotating a phasor each sample: many times cheaper than calling sin per sample, and
// bells and keys are made of many of them. Renormalised now and then so rounding cannot drift.
class Phasor {
public:
    explicit Phasor(float f) {
        const double w = 2.0 * 3.14159265358979 * f / rs::kAudioSampleRate;
        c_ = std::cos(w);
        s_ = std::sin(w);
    }
    float next() {
        const float out = static_cast<float>(y_);
        const double nx = x_ * c_ - y_ * s_;
        y_ = y_ * c_ + x_ * s_;
        x_ = nx;
        if ((i_++ & 1023) == 1023) {
            const double r = 1.0 / std::sqrt(x_ * x_ + y_ * y_);
            x_ *= r;
            y_ *= r;
        }
        return out;
    }

private:
    double c_, s_;
    double x_ = 1.0, y_ = 0.0;
    size_t i_ = 0;
};

Buffer sine(float f, double seconds) {
    Buffer b(samplesFor(seconds));
    Phasor phasor(f);
    for (float& s : b) s = phasor.next();
    return b;
}

Buffer struck(W wave, float f, double seconds, double tau, uint64_t seed = 1) {
    Buffer b = wave == W::Sine ? sine(f, seconds) : tone(wave, f, seconds, seed);
    strike(b, tau);
    return b;
}

Buffer swept(W wave, float from, float to, double seconds, double tau) {
    Buffer b = sweep(wave, from, to, seconds);
    strike(b, tau);
    return b;
}

// Band-limited white noise.
Buffer noise(double seconds, float lowCut, float highCut, uint64_t seed) {
    Buffer b = tone(W::Noise, rs::kAudioSampleRate, seconds, seed);
    if (lowCut > 0.0f) highPass(b, lowCut);
    if (highCut > 0.0f) lowPass(b, highCut);
    return b;
}

Buffer burst(double seconds, float lowCut, float highCut, double tau, uint64_t seed) {
    Buffer b = noise(seconds, lowCut, highCut, seed);
    strike(b, tau, 0.0005);
    return b;
}

// Inharmonic partials, the upper ones dying sooner: bells, coins, keys, metal.
Buffer bell(float f, double seconds, double tau) {
    static constexpr float kRatio[] = {1.0f, 2.0f, 2.76f, 5.4f};
    static constexpr float kAmp[] = {1.0f, 0.45f, 0.3f, 0.12f};
    Buffer out(samplesFor(seconds), 0.0f);
    for (int i = 0; i < 4; ++i) {
        // The upper partials die sooner, so they need not be computed to the end.
        const double t = tau / (1.0 + 0.8 * i);
        Buffer p = sine(f * kRatio[i], std::min(seconds, 8.0 * t));
        strike(p, t, 0.001);
        mixInto(out, p, kAmp[i]);
    }
    return out;
}

// Two slightly detuned saws through a double low-pass: a soft brass.
Buffer brass(float f, double held, double release, float brightHz = 2400.0f) {
    Buffer b = tone(W::Saw, f, held + release);
    mixInto(b, tone(W::Saw, f * 1.005f, held + release), 0.7f);
    lowPass(b, brightHz);
    lowPass(b, brightHz);
    applyEnvelope(b, Adsr{0.025f, 0.1f, 0.75f, static_cast<float>(release)}, held);
    return b;
}

void tremolo(Buffer& b, float rateHz, float depth) {
    const double w = 2.0 * 3.14159265358979 * rateHz / rs::kAudioSampleRate;
    for (size_t i = 0; i < b.size(); ++i)
        b[i] *= static_cast<float>(1.0 - depth * 0.5 * (1.0 - std::cos(w * static_cast<double>(i))));
}

// Fades the last few milliseconds so no clip ends on a click, then sets its peak.
Buffer finish(Buffer b, float level = 0.8f) {
    const size_t fade = std::min(b.size(), at(0.004));
    for (size_t i = 0; i < fade; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    normalize(b, level);
    return b;
}

// ---- effects ----

Buffer clickButton() {
    Buffer b = swept(W::Sine, 1600.0f, 700.0f, 0.05, 0.012);
    mixInto(b, burst(0.012, 4000.0f, 0.0f, 0.002, 11), 0.35f);
    return finish(std::move(b), 0.7f);
}

Buffer badStuff() {
    // Two sagging buzzes a fourth apart, over a dull thump: unmistakably "no".
    Buffer b = swept(W::Sine, 150.0f, 55.0f, 0.25, 0.07);
    const struct { double start, len; const char* note; } kNotes[] = {{0.0, 0.16, "G3"}, {0.17, 0.34, "D3"}};
    for (const auto& n : kNotes) {
        const float f = hz(n.note);
        Buffer v = sweep(W::Saw, f, f * 0.93f, n.len);
        mixInto(v, sweep(W::Saw, f * 1.015f, f * 0.94f, n.len), 0.8f);
        lowPass(v, 1200.0f);
        lowPass(v, 1200.0f);
        applyEnvelope(v, Adsr{0.006f, 0.05f, 0.75f, 0.08f}, n.len - 0.08);
        mixInto(b, v, 0.9f, at(n.start));
    }
    return finish(std::move(b));
}

Buffer unlockFurniture() {
    Buffer b;
    const char* notes[] = {"C6", "E6", "G6", "C7"};
    for (int i = 0; i < 4; ++i) mixInto(b, bell(hz(notes[i]), 0.75, 0.2), i == 3 ? 0.9f : 0.6f, at(0.075 * i));
    Buffer pad = tone(W::Triangle, hz("C5"), 0.9);
    applyEnvelope(pad, Adsr{0.05f, 0.2f, 0.4f, 0.5f}, 0.35);
    mixInto(b, pad, 0.25f);
    return finish(std::move(b), 0.75f);
}

Buffer win() {
    // A rising call to the fifth, then a held major chord with a bell on top.
    Buffer b;
    const char* call[] = {"G4", "C5", "E5"};
    for (int i = 0; i < 3; ++i) mixInto(b, brass(hz(call[i]), 0.09, 0.05), 0.6f, at(0.12 * i));
    for (const char* n : {"C5", "E5", "G5"}) mixInto(b, brass(hz(n), 0.75, 0.45), 0.45f, at(0.36));
    mixInto(b, bell(hz("G6"), 1.0, 0.35), 0.35f, at(0.36));
    return finish(std::move(b));
}

Buffer collectMoney() {
    Buffer first = tone(W::Square, hz("B5"), 0.07);
    applyEnvelope(first, Adsr{0.002f, 0.02f, 0.8f, 0.01f}, 0.06);
    Buffer second = struck(W::Square, hz("E6"), 0.36, 0.1);
    mixInto(second, struck(W::Sine, hz("E7"), 0.36, 0.05), 0.3f);
    Buffer b = first;
    mixInto(b, second, 1.0f, at(0.065));
    lowPass(b, 6000.0f);
    return finish(std::move(b), 0.7f);
}

Buffer getKey() {
    // A jingle of small high rings and the low ring of the lock giving way.
    Buffer b = bell(hz("A5"), 0.6, 0.22);
    scale(b, 0.5f);
    const struct { double start; const char* note; } kRings[] = {{0.0, "E7"}, {0.05, "G7"}, {0.11, "F7"}, {0.16, "A7"}};
    for (const auto& r : kRings) mixInto(b, bell(hz(r.note), 0.25, 0.07), 0.5f, at(r.start));
    return finish(std::move(b), 0.75f);
}

Buffer goodStuff() {
    Buffer b = swept(W::Sine, 420.0f, 980.0f, 0.09, 0.05);
    mixInto(b, bell(hz("C6"), 0.45, 0.16), 0.6f, at(0.06));
    mixInto(b, bell(hz("E6"), 0.45, 0.16), 0.5f, at(0.06));
    mixInto(b, bell(hz("G6"), 0.4, 0.14), 0.4f, at(0.11));
    return finish(std::move(b));
}

Buffer hammerHit() {
    Buffer b = swept(W::Sine, 180.0f, 50.0f, 0.32, 0.07);
    mixInto(b, bell(1250.0f, 0.3, 0.05), 0.5f);
    mixInto(b, burst(0.06, 500.0f, 4000.0f, 0.012, 21), 0.6f);
    return finish(std::move(b), 0.85f);
}

Buffer hitHumanOnRoad() {
    // A cartoon bonk, soft at the bottom.
    Buffer b = swept(W::Triangle, 540.0f, 170.0f, 0.24, 0.07);
    mixInto(b, burst(0.07, 100.0f, 1200.0f, 0.02, 31), 0.7f);
    mixInto(b, swept(W::Sine, 120.0f, 60.0f, 0.15, 0.04), 0.6f);
    return finish(std::move(b));
}

Buffer jumpPad() {
    // A spring's twang and a rising whoosh of air.
    Buffer b = sweep(W::Sine, 180.0f, 950.0f, 0.4);
    tremolo(b, 28.0f, 0.6f);
    applyEnvelope(b, Adsr{0.01f, 0.3f, 0.2f, 0.1f}, 0.3);
    mixInto(b, struck(W::Triangle, 220.0f, 0.25, 0.08), 0.6f);
    Buffer air = noise(0.45, 900.0f, 6000.0f, 41);
    applyEnvelope(air, Adsr{0.18f, 0.15f, 0.0f, 0.0f}, 0.33);
    mixInto(b, air, 0.35f);
    return finish(std::move(b), 0.75f);
}

Buffer floatingMoney() {
    // Short enough to repeat many times a second while a counter runs.
    Buffer b = struck(W::Sine, 2400.0f, 0.07, 0.016);
    mixInto(b, struck(W::Sine, 3600.0f, 0.05, 0.01), 0.4f);
    return finish(std::move(b), 0.55f);
}

Buffer pickItem() {
    Buffer b = swept(W::Sine, 480.0f, 1150.0f, 0.11, 0.03);
    mixInto(b, burst(0.01, 3000.0f, 0.0f, 0.002, 51), 0.3f);
    return finish(std::move(b));
}

Buffer soloLose() {
    // Three sliding steps down and a long wobbling last note.
    Buffer b;
    const char* steps[] = {"G3", "F#3", "F3"};
    for (int i = 0; i < 3; ++i) mixInto(b, brass(hz(steps[i]), 0.22, 0.08, 1100.0f), 0.7f, at(0.3 * i));
    Buffer last = brass(hz("E3"), 0.75, 0.4, 1100.0f);
    tremolo(last, 5.5f, 0.5f);
    mixInto(b, last, 0.8f, at(0.9));
    return finish(std::move(b));
}

Buffer attachItem() {
    Buffer b = burst(0.04, 1500.0f, 6000.0f, 0.008, 61);
    mixInto(b, swept(W::Sine, 230.0f, 90.0f, 0.16, 0.04), 0.9f, at(0.005));
    mixInto(b, bell(1800.0f, 0.12, 0.02), 0.3f);
    return finish(std::move(b), 0.85f);
}

Buffer blingBling() {
    // A rising scatter of glints over the pentatonic scale.
    rs::Random random(71);
    const int pentatonic[] = {96, 98, 100, 103, 105};  // C7 D7 E7 G7 A7
    Buffer b;
    for (int i = 0; i < 11; ++i) {
        const int note = pentatonic[std::min(4, i / 2 + random.range(0, 2))] - (i < 4 ? 12 : 0);
        mixInto(b, bell(hzMidi(note), 0.35, 0.1), 0.35f + 0.05f * random.range(0, 4), at(0.045 * i));
    }
    return finish(std::move(b), 0.7f);
}

// Little sparks of noise thinning out over `seconds`.
void crackle(Buffer& b, double from, double seconds, int count, float gain, uint64_t seed) {
    rs::Random random(seed);
    for (int i = 0; i < count; ++i) {
        const double t = from + seconds * std::pow(random.range(0.0f, 1.0f), 1.6f);
        mixInto(b, burst(0.02, 2500.0f, 0.0f, 0.004, seed + static_cast<uint64_t>(i)), gain * random.range(0.4f, 1.0f),
                at(t));
    }
}

Buffer fireWorkShopee() {
    Buffer b = swept(W::Sine, 300.0f, 1300.0f, 0.08, 0.03);
    mixInto(b, burst(0.08, 200.0f, 3000.0f, 0.02, 81), 0.8f, at(0.05));
    for (const char* n : {"C6", "E6", "G6"}) mixInto(b, bell(hz(n), 1.0, 0.3), 0.35f, at(0.08));
    crackle(b, 0.1, 0.9, 26, 0.45f, 82);
    return finish(std::move(b));
}

Buffer gradingPop() {
    Buffer b = swept(W::Sine, 350.0f, 1400.0f, 0.08, 0.025);
    mixInto(b, burst(0.006, 2000.0f, 0.0f, 0.0015, 91), 0.25f);
    return finish(std::move(b));
}

Buffer fireWork() {
    // Whistle up, boom, crackle.
    Buffer b = sweep(W::Sine, 900.0f, 2400.0f, 0.45);
    applyEnvelope(b, Adsr{0.05f, 0.2f, 0.5f, 0.05f}, 0.4);
    scale(b, 0.3f);
    mixInto(b, burst(0.9, 0.0f, 450.0f, 0.25, 101), 1.0f, at(0.48));
    mixInto(b, swept(W::Sine, 95.0f, 38.0f, 0.8, 0.2), 0.8f, at(0.48));
    crackle(b, 0.65, 1.0, 30, 0.35f, 102);
    return finish(std::move(b), 0.85f);
}

Buffer wallBreak() {
    Buffer b = burst(1.0, 60.0f, 2500.0f, 0.18, 111);
    mixInto(b, swept(W::Sine, 110.0f, 40.0f, 0.5, 0.12), 0.9f);
    // Bricks and chips landing after the blow.
    rs::Random random(112);
    for (int i = 0; i < 18; ++i) {
        const double t = 0.05 + 0.75 * std::pow(random.range(0.0f, 1.0f), 1.4f);
        mixInto(b, burst(0.03, 800.0f, 5000.0f, 0.006, 113 + static_cast<uint64_t>(i)), random.range(0.2f, 0.5f),
                at(t));
    }
    return finish(std::move(b), 0.9f);
}

Buffer gunFire() {
    Buffer b = burst(0.15, 300.0f, 0.0f, 0.03, 121);
    Buffer zap = swept(W::Square, 900.0f, 120.0f, 0.1, 0.025);
    lowPass(zap, 3000.0f);
    mixInto(b, zap, 0.5f);
    return finish(std::move(b), 0.8f);
}

Buffer tadaaaaaa() {
    Buffer b;
    for (const char* n : {"G4", "B4", "D5"}) mixInto(b, brass(hz(n), 0.12, 0.05), 0.45f);
    for (const char* n : {"C5", "E5", "G5", "C6"}) mixInto(b, brass(hz(n), 1.0, 0.5, 3000.0f), 0.4f, at(0.2));
    mixInto(b, bell(hz("C7"), 1.2, 0.3), 0.25f, at(0.2));
    crackle(b, 0.3, 0.9, 12, 0.2f, 131);
    return finish(std::move(b));
}

Buffer watergate() {
    // Spray swelling and falling, with bubbles.
    Buffer b = noise(0.95, 300.0f, 5000.0f, 141);
    applyEnvelope(b, Adsr{0.08f, 0.2f, 0.5f, 0.4f}, 0.5);
    scale(b, 0.6f);
    rs::Random random(142);
    for (int i = 0; i < 12; ++i) {
        const float f = random.range(500.0f, 1200.0f);
        mixInto(b, swept(W::Sine, f, f * 1.8f, 0.05, 0.015), random.range(0.3f, 0.6f), at(random.range(0.05f, 0.8f)));
    }
    return finish(std::move(b));
}

// ---- music ----

Buffer kick() {
    Buffer b = swept(W::Sine, 160.0f, 45.0f, 0.28, 0.09);
    mixInto(b, burst(0.006, 2000.0f, 0.0f, 0.002, 3), 0.3f);
    return b;
}

Buffer snare() {
    Buffer b = burst(0.2, 1200.0f, 9000.0f, 0.05, 5);
    mixInto(b, struck(W::Triangle, 190.0f, 0.12, 0.04), 0.5f);
    return b;
}

Buffer hat(double tau, uint64_t seed) { return burst(0.12, 7000.0f, 0.0f, tau, seed); }

Buffer clap() {
    Buffer b;
    for (int i = 0; i < 3; ++i) mixInto(b, burst(0.15, 900.0f, 4000.0f, i == 2 ? 0.05 : 0.008, 13 + i), 1.0f, at(0.011 * i));
    return b;
}

using rs::synth::Score;

Score::Shared shared(Buffer b) { return std::make_shared<const Buffer>(std::move(b)); }

// A music loop is the sequenced tracks on layer 0 and a bed (drums, chords) on this layer.
constexpr size_t kBed = 1;

// One drum sound at each listed beat.
void hits(Score& out, size_t layer, const Score::Shared& hit, double secondsPerBeat,
          std::initializer_list<double> beats, float gain, double barBeat = 0.0) {
    for (double beat : beats) out.place(layer, hit, gain, at((barBeat + beat) * secondsPerBeat));
}

// The sequenced tracks and the bed as one loop of exactly `loopBeats`: tails past the end ring on over the
// start, so the seam cannot be heard. Rendered chunk by chunk straight to 16-bit samples.
std::vector<int16_t> musicLoop(const rs::Sequencer& seq, double loopBeats, const Score& music) {
    return music.loopPcm(seq.loopSamples(loopBeats), 0.8f);
}

Score musicScore(const rs::Sequencer& seq) {
    Score music = seq.score();
    music.addLayer();
    return music;
}

// A soft triangle chord held for `held` seconds; `held` + 0.25 s long.
Buffer padChord(const int (&tones)[3], double held) {
    Buffer b;
    for (int midi : tones) {
        Buffer v = tone(W::Triangle, hzMidi(midi), held + 0.25);
        applyEnvelope(v, Adsr{0.08f, 0.3f, 0.6f, 0.25f}, held * 0.95);
        mixInto(b, v);
    }
    lowPass(b, 1500.0f);
    return b;
}

// A struck electric-piano note: a sine with a quickly fading bright overtone, damped at release.
// Made a piece at a time: a chord's notes ring for seconds over each other, too long to hold whole.
class KeyNote {
public:
    static constexpr double kRelease = 0.25;
    static size_t lengthOf(double held) { return samplesFor(held + kRelease); }

    KeyNote(int midi, double held)
        : main_(hzMidi(midi)),
          bright_(2.0f * hzMidi(midi)),
          length_(lengthOf(held)),
          brightLength_(samplesFor(std::min(held + kRelease, 0.6))),
          damped_(std::min(at(held), length_)) {}

    void fill(std::span<float> next) {
        for (float& out : next) {
            float s = main_.next() * mainDecay_.next();
            if (i_ < brightLength_) s += bright_.next() * brightDecay_.next() * 0.35f;
            if (i_ >= damped_)
                s *= 1.0f - static_cast<float>(i_ - damped_) / static_cast<float>(length_ - damped_);
            out = s;
            ++i_;
        }
    }

private:
    Phasor main_, bright_;
    Decay mainDecay_{0.9, 0.004}, brightDecay_{0.12, 0.002};
    size_t length_, brightLength_, damped_;
    size_t i_ = 0;
};

// Bright and driving: C G Am F, a hook in the first four bars, an answer and an arpeggio in the
// next four, ending on G so the loop leans back into its start.
std::vector<int16_t> bgmGameplay() {
    constexpr double kBpm = 128.0;
    rs::Sequencer seq(kBpm);
    const int lead = seq.addTrack({W::Square, Adsr{0.004f, 0.08f, 0.55f, 0.1f}, 0.22f, 3200.0f, 0.75f});
    const int bass = seq.addTrack({W::Saw, Adsr{0.004f, 0.1f, 0.6f, 0.05f}, 0.3f, 700.0f, 0.7f});
    const int arp = seq.addTrack({W::Triangle, Adsr{0.002f, 0.1f, 0.0f, 0.05f}, 0.16f, 0.0f, 0.5f});

    const char* melody[][2] = {
        {"E5", "1"}, {"G5", ".5"}, {"E5", ".5"}, {"D5", ".5"}, {"C5", ".5"}, {"D5", "1"},              // C
        {"B4", ".5"}, {"D5", ".5"}, {"G5", "1"}, {"F5", ".5"}, {"E5", ".5"}, {"D5", "1"},              // G
        {"C5", ".5"}, {"E5", ".5"}, {"A5", "1"}, {"G5", ".5"}, {"E5", ".5"}, {"C5", "1"},              // Am
        {"A4", "1"}, {"C5", ".5"}, {"F5", ".5"}, {"E5", "1"}, {"D5", "1"},                             // F
        {"G5", ".5"}, {"G5", ".5"}, {"E5", "1"}, {"C6", "1"}, {"G5", "1"},                             // C
        {"F5", ".5"}, {"E5", ".5"}, {"D5", "1"}, {"B4", "1"}, {"D5", "1"},                             // G
        {"C5", ".5"}, {"D5", ".5"}, {"F5", ".5"}, {"A5", ".5"}, {"G5", "1"}, {"F5", "1"},              // F
        {"E5", "1"}, {"D5", "1"}, {"B4", "1"}, {"", "1"},                                              // G
    };
    for (const auto& n : melody) {
        const double beats = std::stod(n[1]);
        if (*n[0]) seq.note(lead, n[0], beats, 1.0f);
        else seq.rest(lead, beats);
    }

    struct Chord { int root; int tones[3]; };
    const Chord chords[] = {
        {36, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {41, {60, 65, 69}},
        {36, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {60, 65, 69}}, {43, {59, 62, 67}},
    };
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar];
        for (int i = 0; i < 8; ++i) seq.note(bass, c.root + (i == 2 || i == 6 ? 12 : 0), 0.5, i % 2 ? 0.8f : 1.0f);
        if (bar < 4) {
            seq.rest(arp, 4.0);
        } else {
            for (int i = 0; i < 16; ++i) seq.note(arp, c.tones[i % 3] + 12, 0.25, i % 4 == 0 ? 1.0f : 0.6f);
        }
    }

    const double spb = 60.0 / kBpm;
    const auto k = shared(kick()), s = shared(snare()), h = shared(hat(0.015, 17)), open = shared(hat(0.06, 19));
    Score music = musicScore(seq);
    for (int bar = 0; bar < 8; ++bar) {
        const double b0 = 4.0 * bar;
        // A pad is made again each bar it sounds: cheaper than keeping four chords' pads alive.
        const double held = 4.0 * spb;
        music.place(kBed, [c = chords[bar], held] { return padChord(c.tones, held); }, at(held + 0.25), 0.07f,
                    at(b0 * spb));
        hits(music, kBed, k, spb, {0, 1, 2, 3}, 0.9f, b0);
        hits(music, kBed, s, spb, {1, 3}, 0.5f, b0);
        hits(music, kBed, h, spb, {0.5, 1.5, 2.5}, 0.22f, b0);
        hits(music, kBed, open, spb, {3.5}, 0.2f, b0);
    }
    hits(music, kBed, s, spb, {31.5, 31.75}, 0.35f);  // a small fill into the loop's start
    return musicLoop(seq, 32.0, music);
}

// Calm and warm for the house: slow seventh chords on a soft electric piano, a gentle sung line,
// brushed percussion.
std::vector<int16_t> bgmHouse() {
    constexpr double kBpm = 92.0;
    rs::Sequencer seq(kBpm);
    const int lead = seq.addTrack({W::Triangle, Adsr{0.02f, 0.2f, 0.6f, 0.3f}, 0.28f, 2500.0f, 0.85f});
    const int bass = seq.addTrack({W::Triangle, Adsr{0.01f, 0.3f, 0.5f, 0.15f}, 0.38f, 600.0f, 0.8f});

    const char* melody[][2] = {
        {"A4", "2"}, {"C5", "1"}, {"A4", "1"},                 // Fmaj7
        {"G4", "3"}, {"E4", "1"},                              // Em7
        {"F4", "1"}, {"A4", "1"}, {"D5", "2"},                 // Dm7
        {"C5", "4"},                                           // Cmaj7
        {"D5", "1"}, {"C5", "1"}, {"Bb4", "1"}, {"A4", "1"},   // Bbmaj7
        {"C5", "2"}, {"A4", "1"}, {"G4", "1"},                 // Am7
        {"Bb4", "1"}, {"A4", "1"}, {"G4", "1"}, {"F4", "1"},   // Gm7
        {"G4", "2"}, {"", "2"},                                // C7
    };
    for (const auto& n : melody) {
        const double beats = std::stod(n[1]);
        if (*n[0]) seq.note(lead, n[0], beats, 1.0f);
        else seq.rest(lead, beats);
    }
    struct Chord { int root; int tones[4]; };
    const Chord chords[] = {
        {41, {53, 57, 60, 64}}, {40, {52, 55, 59, 62}}, {38, {50, 53, 57, 60}}, {36, {48, 52, 55, 59}},
        {46, {46, 50, 53, 57}}, {45, {45, 48, 52, 55}}, {43, {43, 46, 50, 53}}, {36, {48, 52, 55, 58}},
    };
    const double spb = 60.0 / kBpm;
    for (const Chord& c : chords)
        seq.note(bass, c.root, 1.5).note(bass, c.root, 1.0, 0.7f).note(bass, c.root + 7, 1.5, 0.8f);
    Score music = musicScore(seq);
    for (int bar = 0; bar < 8; ++bar) {
        // Struck on the one and pushed on the "and" of three.
        auto key = [&](int midi, double held, float gain, double beat) {
            auto start = [midi, held] {
                return Score::Stream([note = KeyNote(midi, held)](std::span<float> next) mutable { note.fill(next); });
            };
            music.stream(kBed, start, KeyNote::lengthOf(held), gain, at(beat * spb));
        };
        for (int midi : chords[bar].tones) {
            key(midi + 12, 2.4 * spb, 0.1f, 4.0 * bar);
            key(midi + 12, 1.4 * spb, 0.07f, 4.0 * bar + 2.5);
        }
    }

    Buffer soft = kick();
    lowPass(soft, 400.0f);
    const auto softKick = shared(std::move(soft)), rim = shared(bell(1700.0f, 0.06, 0.012));
    Buffer shake = noise(0.09, 5000.0f, 0.0f, 23);
    applyEnvelope(shake, Adsr{0.02f, 0.05f, 0.0f, 0.0f}, 0.07);
    const auto shaker = shared(std::move(shake));
    for (int bar = 0; bar < 8; ++bar) {
        const double b0 = 4.0 * bar;
        hits(music, kBed, softKick, spb, {0, 2.5}, 0.6f, b0);
        hits(music, kBed, rim, spb, {1, 3}, 0.25f, b0);
        // A light swing: the off-beats come a little late.
        hits(music, kBed, shaker, spb, {0, 0.58, 1, 1.58, 2, 2.58, 3, 3.58}, 0.12f, b0);
    }
    return musicLoop(seq, 32.0, music);
}

// About nine seconds of dance floor for the emoji ending: a scratch, four bars of four-on-the-floor
// in A minor with offbeat stabs, and a closing hit.
Buffer dj() {
    constexpr double kBpm = 124.0;
    const double spb = 60.0 / kBpm;
    rs::Sequencer seq(kBpm);
    const int bass = seq.addTrack({W::Saw, Adsr{0.003f, 0.08f, 0.5f, 0.04f}, 0.32f, 800.0f, 0.6f});
    const int pluck = seq.addTrack({W::Square, Adsr{0.002f, 0.07f, 0.0f, 0.03f}, 0.1f, 3500.0f, 0.4f});
    int stab[3];
    for (int& s : stab) s = seq.addTrack({W::Square, Adsr{0.002f, 0.12f, 0.0f, 0.05f}, 0.08f, 2500.0f, 0.35f});
    struct Chord { int root; int tones[3]; };
    const Chord chords[] = {{45, {69, 72, 76}}, {41, {69, 72, 77}}, {48, {67, 72, 76}}, {43, {67, 71, 74}}};
    for (const Chord& c : chords) {
        for (int i = 0; i < 8; ++i) seq.note(bass, c.root + (i % 4 == 2 ? 12 : 0), 0.5, i % 2 ? 0.75f : 1.0f);
        for (int i = 0; i < 16; ++i) seq.note(pluck, c.tones[(i * 2) % 3] + (i % 4 == 3 ? 12 : 0), 0.25, 0.8f);
        for (int v = 0; v < 3; ++v)
            for (int i = 0; i < 4; ++i) seq.rest(stab[v], 0.5).note(stab[v], c.tones[v] - 12, 0.5);
    }
    // One layer: everything adds onto the sequence as it sounds.
    Score out = seq.score();

    // The scratch: a tone dragged up and down twice over the first beat.
    Buffer scratch;
    for (int i = 0; i < 2; ++i) {
        Buffer wicka = concat(sweep(W::Saw, 240.0f, 900.0f, 0.1), sweep(W::Saw, 900.0f, 240.0f, 0.12));
        lowPass(wicka, 2200.0f);
        applyEnvelope(wicka, Adsr{0.01f, 0.05f, 0.8f, 0.05f}, 0.17);
        mixInto(scratch, wicka, 0.5f, at(0.24 * i));
    }
    out.place(0, shared(std::move(scratch)), 1.0f, 0);

    const auto k = shared(kick()), c = shared(clap()), open = shared(hat(0.05, 29));
    for (int beat = 0; beat <= 16; ++beat) hits(out, 0, k, spb, {double(beat)}, 0.9f);
    for (int beat = 1; beat < 16; beat += 2) hits(out, 0, c, spb, {double(beat)}, 0.45f);
    for (int beat = 0; beat < 16; ++beat) hits(out, 0, open, spb, {beat + 0.5}, 0.22f);

    // The closing hit: a crash and an A minor chord ringing out to about nine seconds.
    out.place(0, [] { return burst(1.2, 3000.0f, 0.0f, 0.4, 31); }, at(1.2), 0.35f, at(16 * spb));
    for (const char* n : {"A3", "C4", "E4", "A4"})
        out.place(0, [f = hz(n)] { return brass(f, 0.5, 0.7, 3000.0f); }, at(0.5 + 0.7), 0.3f, at(16 * spb));
    return finish(out.once(seq.sampleAtBeat(seq.lengthBeats())), 0.85f);
}

}  // namespace

AudioClipSO BuildAudioClips() {
    struct Recipe {
        const char* name;
        Buffer (*make)();
    };
    // In SoundType order.
    static constexpr Recipe kSounds[] = {
        {"CLickButton", clickButton},   {"BadStuff", badStuff},         {"UnlockFurniture", unlockFurniture},
        {"Win", win},                   {"CollectMoney", collectMoney}, {"GetKey", getKey},
        {"GoodStuff", goodStuff},       {"HammerHit", hammerHit},       {"HitHumanOnRoad", hitHumanOnRoad},
        {"JumpPad", jumpPad},           {"FloatingMoney", floatingMoney}, {"PickItem", pickItem},
        {"SoloLose", soloLose},         {"AttachItem", attachItem},     {"BlingBling", blingBling},
        {"FireWorkShopee", fireWorkShopee}, {"GradingPOP", gradingPop}, {"FireWork", fireWork},
        {"WallBreak", wallBreak},       {"GunFire", gunFire},           {"Tadaaaaaa", tadaaaaaa},
        {"Dj", dj},                     {"Watergate", watergate},
    };
    struct MusicRecipe {
        const char* name;
        std::vector<int16_t> (*make)();
    };
    static constexpr MusicRecipe kMusic[] = {{"BGM_Gameplay", bgmGameplay}, {"BGM_House", bgmHouse}};
    // Deferred: each is synthesized when first heard, never when nothing listens.
    AudioClipSO so;
    for (const Recipe& r : kSounds)
        so.soundDatas.push_back(std::make_shared<AudioClip>(r.name, AudioClip::Recipe(r.make)));
    for (const MusicRecipe& r : kMusic)
        so.musicDatas.push_back(std::make_shared<AudioClip>(r.name, AudioClip::PcmRecipe(r.make)));
    return so;
}
