/*
 * Checks the synthesis functions by measuring what they make: pitch by counting zero crossings,
 * loudness by rms, and clicks by the largest step between neighbouring samples. The seam tests set
 * the jump from a loop's last sample to its first against the largest step inside the signal,
 * since a join no rougher than the signal itself does not stand out. Some also measure a plain cut
 * or filter as a control, which has to show the jump. Sequencer and the example clips are measured
 * in the same way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/ExampleClips.h"
#include "engine/audio/Sequencer.h"
#include "engine/audio/Synth.h"

using namespace rs;
using namespace rs::synth;

namespace {

// Rising zero crossings per second.
double frequencyByZeroCrossings(const Buffer& b) {
    int rising = 0;
    for (size_t i = 1; i < b.size(); ++i)
        if (b[i - 1] < 0.0f && b[i] >= 0.0f) ++rising;
    // The count is whole, so the result can be off by about one crossing over the length: 1 Hz for
    // 1 s, 5 Hz for 0.2 s.
    return rising / (static_cast<double>(b.size()) / kAudioSampleRate);
}

// Samples before from are skipped, and from has to be below the size because the difference is the
// divisor.
double rms(const Buffer& b, size_t from = 0) {
    double sum = 0.0;
    for (size_t i = from; i < b.size(); ++i) sum += double(b[i]) * b[i];
    return std::sqrt(sum / static_cast<double>(b.size() - from));
}

float largestStep(const std::span<const float> s) {
    float step = 0.0f;
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

float seamStep(const AudioClip& c) { return std::abs(c.sample(0) - c.sample(c.frames() - 1)); }

TEST(Oscillator, FrequencyAndRangeOfEveryPeriodicWave) {
    struct Case {
        Waveform wave;
        float hz;
    };
    for (const Case& c : {Case{Waveform::Sine, 440.0f}, Case{Waveform::Sine, 61.7f}, Case{Waveform::Square, 220.0f},
                          Case{Waveform::Saw, 1000.0f}, Case{Waveform::Triangle, 330.0f}}) {
        SCOPED_TRACE(testing::Message() << "wave " << int(c.wave) << " at " << c.hz << " Hz");
        const Buffer b = tone(c.wave, c.hz, 1.0);
        ASSERT_EQ(b.size(), size_t(kAudioSampleRate));
        EXPECT_NEAR(frequencyByZeroCrossings(b), c.hz, 1.0);
        EXPECT_LE(peak(b), 1.3f) << "band-limited edges may overshoot a little, never far";
        EXPECT_GT(peak(b), 0.95f);
    }
}

TEST(Oscillator, SineStartsAtZeroAndMatchesTheFormula) {
    const Buffer b = tone(Waveform::Sine, 1000.0f, 0.01);
    for (size_t i = 0; i < b.size(); ++i)
        ASSERT_NEAR(b[i], std::sin(2 * std::numbers::pi * 1000.0 * double(i) / kAudioSampleRate), 1e-4) << i;
}

TEST(Oscillator, SweepGlidesFromStartToEndFrequency) {
    const Buffer b = sweep(Waveform::Sine, 200.0f, 800.0f, 2.0);
    const size_t tenth = b.size() / 10;
    // The glide multiplies the pitch by 4 over its length. A tenth of it averages close to the
    // pitch at its middle, 5% along: 200 * 4^0.05 is about 214 Hz here, and 800 * 4^-0.05 about
    // 746 Hz at the end.
    EXPECT_NEAR(frequencyByZeroCrossings(Buffer(b.begin(), b.begin() + tenth)), 200.0 * std::pow(4.0, 0.05), 12.0);
    EXPECT_NEAR(frequencyByZeroCrossings(Buffer(b.end() - tenth, b.end())), 800.0 * std::pow(4.0, -0.05), 12.0);
    // Phase-continuous: no step larger than a full-scale sine at the top frequency makes.
    EXPECT_LT(largestStep(b), 2 * std::numbers::pi * 800.0 / kAudioSampleRate * 1.01);
}

TEST(Oscillator, NoiseIsBoundedAndSeeded) {
    const Buffer a = tone(Waveform::Noise, kAudioSampleRate, 0.1, 5);
    EXPECT_EQ(a, tone(Waveform::Noise, kAudioSampleRate, 0.1, 5));
    EXPECT_NE(a, tone(Waveform::Noise, kAudioSampleRate, 0.1, 6));
    EXPECT_LE(peak(a), 1.0f);
    // Uniform values in [-1, 1] have a mean square of 1/3, so the rms is about 0.577.
    EXPECT_NEAR(rms(a), 1.0 / std::sqrt(3.0), 0.03) << "uniform in [-1, 1]";
    // Drawn 100 times a second, the value holds for 441 samples.
    const Buffer slow = tone(Waveform::Noise, 100.0f, 0.1, 5);
    EXPECT_EQ(slow[0], slow[440]);
    EXPECT_NE(slow[440], slow[441]);
}

TEST(Envelope, AttackDecaySustainReleaseShape) {
    // Attack, decay and release are in seconds, sustain is a level. Held for 1 s, 0.2 s is
    // half-way down the decay from 1 to 0.5, giving 0.75, and 1.2 s is half-way through the
    // release, giving 0.25.
    const Adsr env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Case {
        double t;
        float level;
    };
    // Held for 1 s.
    for (const Case& c : {Case{0.0, 0.0f}, Case{0.05, 0.5f}, Case{0.1, 1.0f}, Case{0.2, 0.75f}, Case{0.3, 0.5f},
                          Case{0.9, 0.5f}, Case{1.0, 0.5f}, Case{1.2, 0.25f}, Case{1.4, 0.0f}, Case{2.0, 0.0f}}) {
        EXPECT_NEAR(env.level(c.t, 1.0), c.level, 1e-5) << "at " << c.t << " s";
    }
    // Released half-way up the attack: falls from 0.5 to 0 over the release, without a jump.
    EXPECT_NEAR(env.level(0.05, 0.05), 0.5f, 1e-5);
    EXPECT_NEAR(env.level(0.25, 0.05), 0.25f, 1e-5);
    EXPECT_NEAR(env.level(0.45, 0.05), 0.0f, 1e-5);
}

TEST(Envelope, AppliedAttackRisesAndReleaseEndsSilent) {
    Buffer b(samplesFor(0.5), 1.0f);
    // Applied to a buffer of ones, the envelope itself is the result. 0.3 s held plus 0.2 s of
    // release fill the 0.5 s exactly.
    applyEnvelope(b, Adsr{0.1f, 0.0f, 1.0f, 0.2f}, 0.3);
    EXPECT_EQ(b.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(b.begin(), b.begin() + samplesFor(0.1))) << "the attack only rises";
    EXPECT_NEAR(b[samplesFor(0.2)], 1.0f, 1e-4);
    EXPECT_TRUE(std::is_sorted(b.rbegin(), b.rbegin() + samplesFor(0.2))) << "the release only falls";
    // The last sample lies one step before the release ends, at about 1/8820, so it is near zero
    // but not equal to it.
    EXPECT_NEAR(b.back(), 0.0f, 1e-3);
}

TEST(Filter, LowPassKeepsLowsAndCutsHighsHighPassTheReverse) {
    const Buffer low = tone(Waveform::Sine, 100.0f, 0.5), high = tone(Waveform::Sine, 8000.0f, 0.5);
    // The first 0.05 s are left out of the rms because a filter started from rest needs time to
    // settle.
    const size_t settled = samplesFor(0.05);
    // Takes its buffer by value, as the filters work in place and low and high are each used
    // twice.
    auto filtered = [&](Buffer b, bool lowPassing) {
        if (lowPassing)
            lowPass(b, 1000.0f);
        else
            highPass(b, 1000.0f);
        return rms(b, settled);
    };
    const double full = rms(low, settled);
    EXPECT_GT(filtered(low, true), 0.95 * full);
    EXPECT_LT(filtered(high, true), 0.2 * full);
    EXPECT_LT(filtered(low, false), 0.15 * full);
    EXPECT_GT(filtered(high, false), 0.85 * full) << "a one-pole slope is gentle: -0.7 dB three octaves up";
}

TEST(Filter, CircularLowPassLeavesNoSeamOnALoop) {
    // 20 whole cycles of a square: the loop itself is seamless; a filter started from rest is not.
    Buffer plain = tone(Waveform::Square, 50.0f, 0.4);
    Buffer circular = plain;
    lowPass(plain, 200.0f);
    lowPass(circular, 200.0f, true);
    auto seam = [](const Buffer& b) { return std::abs(b.front() - b.back()); };
    EXPECT_GT(seam(plain), 0.5f);
    // The limit leaves out the first 100 samples so that a bad join cannot raise it; the later
    // cycles still have the filtered edges.
    EXPECT_LT(seam(circular), 2 * largestStep(Buffer(circular.begin() + 100, circular.end())));
}

TEST(Mixing, MixIntoGrowsAndAddsAtOffset) {
    Buffer target{1.0f, 1.0f};
    mixInto(target, Buffer{1.0f, 2.0f, 3.0f}, 0.5f, 1);
    EXPECT_EQ(target, (Buffer{1.0f, 1.5f, 1.0f, 1.5f}));
    EXPECT_EQ(concat(Buffer{1.0f}, Buffer{2.0f, 3.0f}), (Buffer{1.0f, 2.0f, 3.0f}));
    Buffer quiet{0.1f, -0.2f};
    // The peak is the magnitude 0.2, so both samples are scaled by 4.
    normalize(quiet, 0.8f);
    EXPECT_EQ(quiet, (Buffer{0.4f, -0.8f}));
    Buffer silent(4, 0.0f);
    normalize(silent);
    EXPECT_EQ(peak(silent), 0.0f);
}

TEST(LoopSeam, FoldTailWrapsRingingOntoTheStart) {
    Buffer b{1, 2, 3, 4, 5, 6, 7};
    // Sample i is added to sample i mod 3, so the seventh, two laps on, lands on the first too.
    foldTail(b, 3);
    EXPECT_EQ(b, (Buffer{1 + 4 + 7, 2 + 5, 3 + 6}));
}

TEST(LoopSeam, CrossfadeTailJoinsNoiseWithoutAJump) {
    const size_t loop = samplesFor(0.2);
    Buffer noise = tone(Waveform::Noise, 300.0f, 0.25, 9);
    // Raw noise at 300 Hz jumps every 147 samples; smoothing it first keeps the inner steps small
    // enough to tell a seam apart.
    lowPass(noise, 300.0f);
    // Taken before crossfadeTail, which shortens the buffer in place.
    const Buffer raw(noise.begin(), noise.begin() + static_cast<long>(loop));
    crossfadeTail(noise, loop);
    ASSERT_EQ(noise.size(), loop);
    EXPECT_EQ(noise[loop - 1], raw[loop - 1]);
    const float inner = largestStep(noise);
    EXPECT_LE(std::abs(noise.front() - noise.back()), inner * 1.5f);
    EXPECT_GT(std::abs(raw.front() - raw.back()), inner * 1.5f) << "the raw cut is a jump (control)";
}

TEST(Notes, NamesToMidiAndFrequency) {
    struct Case {
        const char* name;
        int midi;
    };
    // The octave number belongs to the letter, and the accidental shifts the note after that: B#3
    // is 59 + 1, and Cb4 is 60 - 1.
    for (const Case& c : {Case{"C4", 60}, Case{"A4", 69}, Case{"a4", 69}, Case{"F#3", 54}, Case{"Bb2", 46},
                          Case{"C-1", 0}, Case{"G9", 127}, Case{"B#3", 60}, Case{"Cb4", 59}})
        EXPECT_EQ(midiFromName(c.name), c.midi) << c.name;
    // C10 would be 132 and Cb-1 would be -1, both outside 0 to 127.
    for (const char* bad : {"", "H4", "C", "C44", "Ab-1x", "#4", "C10", "Cb-1"})
        EXPECT_FALSE(midiFromName(bad).has_value()) << bad;
    EXPECT_DOUBLE_EQ(frequencyOfMidi(69), 440.0);
    EXPECT_NEAR(frequencyOfMidi(60), 261.6256, 1e-3);
    EXPECT_DOUBLE_EQ(frequencyOfMidi(81), 880.0);
}

TEST(Sequencer, NotesLandOnTheirBeatsAtTheirPitch) {
    Sequencer seq(120.0);  // half a second a beat
    const int t = seq.addTrack({Waveform::Sine, Adsr{0.001f, 0.0f, 1.0f, 0.01f}, 1.0f, 0.0f, 1.0f});
    // A4 starts at beat 0 and 81 at beat 2, and the unknown name still takes up beat 3, which
    // makes 4 beats.
    seq.note(t, "A4", 1.0).rest(t, 1.0).note(t, 81, 1.0).note(t, "Zz", 1.0);
    EXPECT_DOUBLE_EQ(seq.lengthBeats(), 4.0);
    ASSERT_EQ(seq.notes(t).size(), 2u) << "an unknown name becomes a rest";
    EXPECT_DOUBLE_EQ(seq.notes(t)[1].startBeat, 2.0);

    const AudioClip clip = seq.render("s");
    EXPECT_GE(clip.length(), 2.0);
    const Buffer all = clip.toFloat();
    auto slice = [&](double from, double to) {
        return Buffer(all.begin() + static_cast<long>(samplesFor(from)), all.begin() + static_cast<long>(samplesFor(to)));
    };
    EXPECT_NEAR(frequencyByZeroCrossings(slice(0.05, 0.45)), 440.0, 5.0);
    // The note ends at 0.5 s and its release at 0.51 s, before this slice begins.
    EXPECT_LT(peak(slice(0.52, 0.98)), 1e-6) << "the rest is silent";
    EXPECT_NEAR(frequencyByZeroCrossings(slice(1.05, 1.45)), 880.0, 5.0);
    EXPECT_LT(peak(slice(1.52, 1.98)), 1e-6);
}

TEST(Sequencer, LoopHasExactLengthAndWrapsTheLastTail) {
    Sequencer seq(100.0);
    // A long release rings 0.3 s past the end of the bar.
    const int t = seq.addTrack({Waveform::Sine, Adsr{0.005f, 0.0f, 1.0f, 0.3f}, 0.8f, 0.0f, 1.0f});
    // At 0.6 s a beat, E4 is held until 2.4 s and rings until 2.7 s.
    seq.note(t, "C4", 2.0).note(t, "E4", 2.0);
    const AudioClip loop = seq.renderLoop("l");
    EXPECT_EQ(loop.frames(), samplesFor(4 * 0.6));
    const AudioClip once = seq.render("o");
    EXPECT_GT(once.frames(), loop.frames());
    // Cut at the bar the tail is a jump; folded, the end runs on into the start.
    const float inner = largestStep(loop.toFloat());
    // The jump a loop would make if the unfolded render were simply cut at the loop's length.
    const float cut = std::abs(once.sample(0) - once.sample(loop.frames() - 1));
    EXPECT_GT(cut, 3 * inner) << "control: truncating the tail makes a seam";
    EXPECT_LE(seamStep(loop), inner);
}

TEST(ExampleClips, ShortClipsAreAudibleBoundedAndEndSilent) {
    for (const AudioClip& c : {clips::click(), clips::chime()}) {
        SCOPED_TRACE(c.name());
        EXPECT_GT(c.length(), 0.01);
        EXPECT_LT(c.length(), 1.0);
        const Buffer b = c.toFloat();
        EXPECT_GT(peak(b), 0.5f);
        EXPECT_LE(peak(b), 1.0f);
        EXPECT_LT(std::abs(b.back()), 0.01f) << "ends without a click of its own";
    }
}

TEST(ExampleClips, LoopsJoinSeamlessly) {
    for (const AudioClip& c : {clips::engineHumLoop(), clips::tuneLoop()}) {
        SCOPED_TRACE(c.name());
        ASSERT_GT(c.frames(), 1000u);
        // A silent clip would pass the seam check below, so the loop has to be audible first.
        EXPECT_GT(rms(c.toFloat()), 0.05);
        EXPECT_LE(seamStep(c), largestStep(c.toFloat()));
    }
    EXPECT_EQ(clips::tuneLoop().frames(), samplesFor(4.0)) << "two bars at 120 bpm";
    // Played twice over, a loop repeats exactly: a hum of 0.4 s has a 2.5 Hz period.
    EXPECT_EQ(clips::engineHumLoop().frames(), samplesFor(0.4));
}

}  // namespace
