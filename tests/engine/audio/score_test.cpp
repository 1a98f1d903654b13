/*
 * Checks that Sequencer and Score, which render in chunks, give exactly the samples that mixing
 * whole buffers gives. The comparison tests hand one input to the class under test and mix it
 * again here as the reference. Float sums depend on the order of their additions, so the reference
 * helpers have to mix, fold and sum in the engine's order. Results are compared as floats and
 * again as 16-bit samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Score.h"
#include "engine/audio/Sequencer.h"
#include "engine/audio/Synth.h"

using namespace rs;
using namespace rs::synth;

namespace {

// Goes through AudioClip so that expected samples get the same float to 16-bit conversion as
// rendered ones; the result is a copy because the clip ends with the call.
std::vector<int16_t> pcmOf(const Buffer& b) {
    const AudioClip clip("expected", b);
    return {clip.pcm().begin(), clip.pcm().end()};
}

// A small sequence that crosses many render chunks: overlapping notes on three tracks (one of
// noise, whose seeds depend on where notes start), a filtered one, and a last note ringing past the bar.
Sequencer smallSequence() {
    // All three tracks fill 4 beats. The lead's C6 starts at beat 2, is held 2 * 0.9 = 1.8 beats
    // and releases for 0.3 s, which is 0.7 beats at 140 bpm, so it ends at beat 4.5.
    Sequencer seq(140.0);
    const int lead = seq.addTrack({Waveform::Square, Adsr{0.004f, 0.08f, 0.55f, 0.3f}, 0.3f, 3000.0f, 0.9f});
    const int bass = seq.addTrack({Waveform::Saw, Adsr{0.004f, 0.1f, 0.6f, 0.05f}, 0.4f, 0.0f, 0.7f});
    const int hats = seq.addTrack({Waveform::Noise, Adsr{0.001f, 0.03f, 0.0f, 0.02f}, 0.12f, 0.0f, 0.3f});
    seq.note(lead, "E5", 1.0).note(lead, "G5", 0.5, 0.7f).rest(lead, 0.5).note(lead, "C6", 2.0);
    for (const char* n : {"C3", "C3", "G2", "A2"}) seq.note(bass, n, 1.0);
    for (int i = 0; i < 8; ++i) seq.note(hats, 127, 0.5, i % 2 ? 0.6f : 1.0f);
    return seq;
}

// What the sequencer made before it rendered by chunks: every voice made whole and mixed into one
// buffer as long as the sequence, in track and note order.
Buffer mixedWhole(const Sequencer& seq, int tracks, const std::vector<Instrument>& instruments) {
    Buffer out;
    for (int t = 0; t < tracks; ++t) {
        const Instrument& in = instruments[static_cast<size_t>(t)];
        for (const Sequencer::Note& n : seq.notes(t)) {
            const double held = n.beats * seq.secondsPerBeat() * in.gate;
            const size_t start = seq.sampleAtBeat(n.startBeat);
            // The voice outlasts the held time by the release, or the fade would be cut off. The
            // last argument is the noise seed and has to equal the sequencer's: it includes the
            // start sample, so two hats of the same pitch still differ.
            Buffer voice = tone(in.wave, static_cast<float>(frequencyOfMidi(n.midi)), held + in.envelope.release,
                                1 + static_cast<uint64_t>(n.midi) * 131 + start);
            // The envelope goes on before the filter, which then smooths the shaped signal; the
            // other order gives different samples.
            applyEnvelope(voice, in.envelope, held);
            if (in.lowPassHz > 0.0f) lowPass(voice, in.lowPassHz);
            mixInto(out, voice, in.gain * n.velocity, start);
        }
    }
    return out;
}

// Has to repeat the instruments of smallSequence value for value and in addTrack order, since
// mixedWhole looks them up by track number.
const std::vector<Instrument> kSmallInstruments = {
    {Waveform::Square, Adsr{0.004f, 0.08f, 0.55f, 0.3f}, 0.3f, 3000.0f, 0.9f},
    {Waveform::Saw, Adsr{0.004f, 0.1f, 0.6f, 0.05f}, 0.4f, 0.0f, 0.7f},
    {Waveform::Noise, Adsr{0.001f, 0.03f, 0.0f, 0.02f}, 0.12f, 0.0f, 0.3f},
};

TEST(ChunkedSequencer, LoopIsSampleForSampleWhatMixingWholeVoicesGave) {
    const Sequencer seq = smallSequence();
    // The whole sequence, a loop shorter than the notes (the rest wraps) and one several times shorter.
    for (double loopBeats : {0.0, 3.0, 0.75}) {
        SCOPED_TRACE(testing::Message() << "loop of " << loopBeats << " beats");
        Buffer expected = mixedWhole(seq, 3, kSmallInstruments);
        // A loop of 0 beats stands for the sequence's own 4 beats. At 0.75 beats, the 4.5 beats of
        // sound fold into about six laps.
        const size_t loop = seq.sampleAtBeat(loopBeats > 0.0 ? loopBeats : seq.lengthBeats());
        expected.resize(std::max(expected.size(), loop), 0.0f);
        foldTail(expected, loop);

        const Buffer floats = seq.loopBuffer(loopBeats);
        ASSERT_EQ(floats.size(), expected.size());
        EXPECT_TRUE(floats == expected) << "the float loop differs";
        const AudioClip clip = seq.renderLoop("l", loopBeats);
        const std::vector<int16_t> want = pcmOf(expected);
        EXPECT_TRUE(std::equal(clip.pcm().begin(), clip.pcm().end(), want.begin(), want.end()))
            << "the 16-bit loop differs";
    }
}

// The reference is neither padded nor folded here, so buffer() has to end exactly where the
// longest tail does.
TEST(ChunkedSequencer, PlayedOnceKeepsEveryTail) {
    const Sequencer seq = smallSequence();
    Buffer expected = mixedWhole(seq, 3, kSmallInstruments);
    ASSERT_GT(expected.size(), seq.sampleAtBeat(seq.lengthBeats())) << "control: the last note rings past the end";
    EXPECT_TRUE(seq.buffer() == expected);
    const AudioClip clip = seq.render("o");
    const std::vector<int16_t> want = pcmOf(expected);
    EXPECT_TRUE(std::equal(clip.pcm().begin(), clip.pcm().end(), want.begin(), want.end()));
}

// Sounds placed on two layers, folded separately, summed and normalized: the music loops' recipe.
struct Placed {
    size_t layer;
    Buffer sound;
    float gain;
    size_t offset;
    bool made;  // made when reached rather than shared
};

std::vector<Placed> placements() {
    std::vector<Placed> out;
    const Buffer hit = [] {
        Buffer b = tone(Waveform::Noise, kAudioSampleRate, 0.05, 3);
        applyEnvelope(b, Adsr{0.001f, 0.04f, 0.0f, 0.0f}, 0.05);
        return b;
    }();
    for (int i = 0; i < 12; ++i) out.push_back({1, hit, 0.5f + 0.05f * i, samplesFor(0.2 * i), false});
    for (int i = 0; i < 5; ++i)
        out.push_back({0, tone(Waveform::Saw, 110.0f * (i + 1), 0.7 + 0.1 * i, 1), 0.3f, samplesFor(0.45 * i), true});
    out.push_back({1, tone(Waveform::Sine, 330.0f, 1.3), 0.25f, samplesFor(1.6), true});  // rings far past the end
    return out;
}

Score scoreOf(const std::vector<Placed>& list) {
    Score score(2);
    for (const Placed& p : list) {
        // A made sound is handed over as a function with its length stated in advance, a shared
        // one as a finished buffer; both ways have to mix alike.
        if (p.made)
            score.place(p.layer, [b = p.sound] { return b; }, p.sound.size(), p.gain, p.offset);
        else
            score.place(p.layer, std::make_shared<const Buffer>(p.sound), p.gain, p.offset);
    }
    return score;
}

// Each layer is folded before the sum, because adding the layers first could round differently and
// break the exact comparison.
Buffer mixedByLayers(const std::vector<Placed>& list, size_t loop, float level) {
    Buffer layers[2];
    for (const Placed& p : list) mixInto(layers[p.layer], p.sound, p.gain, p.offset);
    Buffer out(loop, 0.0f);
    for (Buffer& l : layers) {
        l.resize(std::max(l.size(), loop), 0.0f);
        foldTail(l, loop);
        mixInto(out, l);
    }
    if (level > 0.0f) normalize(out, level);
    return out;
}

TEST(Score, LayersFoldApartThenSumAndNormalizeAsMixingWholeBuffers) {
    const std::vector<Placed> list = placements();
    const Score score = scoreOf(list);
    // The sine ends at 1.6 + 1.3 = 2.9 s, level with the last saw on the other layer at 1.8 + 1.1
    // s.
    ASSERT_EQ(score.end(), samplesFor(1.6) + samplesFor(1.3));
    struct Case {
        double loopSeconds;
        float level;
    };
    // With 2.9 s of sound, a 2.4 s loop wraps 0.5 s, the 1.0 s and 0.3 s loops wrap several laps,
    // and 3.5 s ends in 0.6 s of silence. Level 0 skips normalizing.
    for (const Case& c : {Case{2.4, 0.8f}, Case{1.0, 0.8f}, Case{0.3, 0.5f}, Case{3.5, 0.0f}, Case{2.4, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loopSeconds << " s, level " << c.level);
        const size_t loop = samplesFor(c.loopSeconds);
        const Buffer expected = mixedByLayers(list, loop, c.level);
        EXPECT_TRUE(score.loop(loop, c.level) == expected) << "float";
        EXPECT_EQ(score.loopPcm(loop, c.level), pcmOf(expected)) << "16-bit";
    }
    // A loop as long as the score wraps nothing, so the same reference serves for playing once.
    // Asking oncePcm for 0 samples still gives the full length.
    const Buffer whole = mixedByLayers(list, score.end(), 0.9f);
    EXPECT_EQ(score.oncePcm(0, 0.9f), pcmOf(whole));
    EXPECT_EQ(score.once(score.end() + 500).size(), score.end() + 500) << "padded with silence";
}

TEST(Score, StreamedSoundsAreAskedForTheirSamplesInOrderAndMixLikeWholeOnes) {
    // A sound whose every sample depends on the one before, as a decaying oscillator's does.
    auto whole = [](size_t n, float k) {
        Buffer b(n);
        float v = 1.0f;
        for (float& s : b) s = v *= k;
        return b;
    };
    // Keeps v between calls, so a chunk skipped, repeated or filled out of order would change the
    // samples after it.
    struct Ramp {
        float k, v = 1.0f;
        void fill(std::span<float> next) {
            for (float& s : next) s = v *= k;
        }
    };
    const size_t lengths[] = {10000, 3, 9000};
    const float ks[] = {0.9999f, 0.5f, -0.9998f};
    // The three-sample sound covers 4095 to 4097, and the last one ends at 15000, 3000 samples
    // past the loop.
    const size_t offsets[] = {100, 4095, 6000};
    Score score;
    Buffer expected;
    for (int i = 0; i < 3; ++i) {
        // Each call makes a new stream with v back at 1, so the score can render the same sound
        // more than once.
        auto start = [k = ks[i]] {
            return Score::Stream([r = Ramp{k}](std::span<float> next) mutable { r.fill(next); });
        };
        score.stream(0, start, lengths[i], 0.5f, offsets[i]);
        mixInto(expected, whole(lengths[i], ks[i]), 0.5f, offsets[i]);
    }
    const size_t loop = 12000;  // the last sound's tail wraps
    expected.resize(std::max(expected.size(), loop), 0.0f);
    foldTail(expected, loop);
    EXPECT_TRUE(score.loop(loop) == expected);
    EXPECT_EQ(score.loopPcm(loop, 0.7f), pcmOf([&] {
                  Buffer b = expected;
                  normalize(b, 0.7f);
                  return b;
              }())) << "started afresh for the second, normalizing pass";
}

TEST(Score, MisreportedLengthIsLoggedAndKeptToThePlacedLength) {
    Score score;
    // Returns 300 samples but is placed as 200, so it may sound from 10 to 209 only.
    score.place(0, [] { return Buffer(300, 0.5f); }, 200, 1.0f, 10);
    // Returns 50 but is placed as 100: sound from 300 to 349, silence up to 399, and a score of
    // 400 samples.
    score.place(0, [] { return Buffer(50, 0.25f); }, 100, 1.0f, 300);
    const Buffer out = score.once();
    ASSERT_EQ(out.size(), 400u);
    EXPECT_EQ(out[209], 0.5f);
    EXPECT_EQ(out[210], 0.0f) << "the extra samples are dropped";
    EXPECT_EQ(out[349], 0.25f);
    EXPECT_EQ(out[350], 0.0f) << "the missing samples are silence";
    EXPECT_TRUE(Score().loopPcm(0).empty());
    EXPECT_EQ(Score().loopPcm(5), std::vector<int16_t>(5, 0)) << "an empty score is silence";
}

}  // namespace
