/*
 * Pulls mixed frames out of an AudioMixer and compares them with sums worked out by hand. Most
 * tests call mix() through the fixture's pull(), so playback moves by exactly the frames asked
 * for; others run engine frames to check the link with the frame loop, pausing and object
 * destruction. Constant clips make each voice's share visible in one sample, while sines and ramps
 * show pitch and position. Volumes, play positions and voice counts are read back from the
 * sources, and play requests from the null backend.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/Engine.h"

using namespace rs;

namespace {

// Clips keep 16-bit samples: a value comes back within one step of it.
constexpr float kPcmStep = 1.0f / 32768.0f;

std::shared_ptr<const AudioClip> constant(float value, size_t frames, std::string name = "dc") {
    return std::make_shared<const AudioClip>(std::move(name), std::vector<float>(frames, value));
}

// An engine with the null backend and helpers to make sources and pull mixed frames.
class MixerTest : public testing::Test {
protected:
    // Puts the source on an object of its own. The clip may be null for a source that only plays
    // one-shots.
    AudioSource& source(std::shared_ptr<const AudioClip> clip, float volume = 1.0f) {
        auto& s = engine.createGameObject("speaker").addComponent<AudioSource>();
        s.setClip(std::move(clip));
        s.setVolume(volume);
        return s;
    }
    // Interleaved stereo.
    std::vector<float> pull(int frames) {
        // Two floats a frame. The filling of 99 lies outside the output range, so a sample the
        // mixer failed to write would show.
        std::vector<float> out(2 * static_cast<size_t>(frames), 99.0f);
        mixer.mix(out.data(), frames);
        return out;
    }
    // The left side of one frame. Each call moves the playing sources on by a frame, which counts
    // in tests that check positions.
    float pullOne() { return pull(1)[0]; }

    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
};

TEST_F(MixerTest, SourcesSumScaledByVolumeMuteAndMaster) {
    auto& a = source(constant(0.25f, 1000), 1.0f);
    auto& b = source(constant(0.5f, 1000), 0.5f);
    a.play();
    b.play();
    // 0.25 at full volume plus 0.5 at half volume.
    EXPECT_FLOAT_EQ(pullOne(), 0.25f + 0.25f);
    b.setMute(true);
    EXPECT_FLOAT_EQ(pullOne(), 0.25f);
    EXPECT_TRUE(b.isPlaying()) << "a muted source keeps playing silently";
    b.setMute(false);
    mixer.setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(pullOne(), 0.25f);
    a.setVolume(7.0f);
    EXPECT_EQ(a.volume(), 1.0f) << "volume is clamped to [0, 1]";
}

TEST_F(MixerTest, OutputIsClippedToFullScaleAndNeverOverwritten) {
    std::vector<AudioSource*> up, down;
    for (int i = 0; i < 3; ++i) up.push_back(&source(constant(0.9f, 100)));
    for (int i = 0; i < 3; ++i) down.push_back(&source(constant(-0.9f, 100)));
    for (AudioSource* s : up) s->play();
    for (float v : pull(10)) EXPECT_EQ(v, 1.0f) << "3 x 0.9 clips at 1";
    for (AudioSource* s : down) {
        // Each of these sources sounds twice, as its clip and as a one-shot. The three loud
        // sources have used 10 of their 100 frames and still play, so the sum is 2.7 - 5.4 = -2.7
        // before clipping.
        s->play();
        s->playOneShot(s->clip());
    }
    for (float v : pull(10)) EXPECT_EQ(v, -1.0f) << "3 x 0.9 - 6 x 0.9 clips at -1";
    // With nothing playing the buffer is silence, not whatever was in it.
    std::vector<float> idle(8, 5.0f);
    Engine quiet;
    quiet.system<AudioMixer>().mix(idle.data(), 4);
    for (float v : idle) EXPECT_EQ(v, 0.0f);
}

TEST_F(MixerTest, StereoClipsKeepTheirSidesMonoFeedsBoth) {
    auto stereo = std::make_shared<const AudioClip>(AudioClip::stereo("st", {0.5f, 0.5f}, {-0.25f, -0.25f}));
    source(stereo).play();
    source(constant(0.1f, 4)).play();
    const std::vector<float> out = pull(1);
    // The mono clip adds 0.1 to both sides: 0.5 + 0.1 on the left, -0.25 + 0.1 on the right.
    EXPECT_NEAR(out[0], 0.6f, kPcmStep);
    EXPECT_NEAR(out[1], -0.15f, kPcmStep);
}

TEST_F(MixerTest, PitchResamplesAndScalesTheDuration) {
    auto sine = std::make_shared<const AudioClip>("sine", synth::tone(synth::Waveform::Sine, 441.0f, 1.0));
    struct Case {
        float pitch;
        int frames;  // output frames until the clip ends
    };
    // The clip has 44100 samples, and its length in output frames is that divided by the pitch: 2
    // halves it and 0.5 doubles it.
    for (const Case& c : {Case{1.0f, 44100}, Case{2.0f, 22050}, Case{0.5f, 88200}}) {
        SCOPED_TRACE(c.pitch);
        auto& s = source(sine);
        s.setPitch(c.pitch);
        s.play();
        // One frame short of the end, so the source must still be playing. The two frames pulled
        // later take it past the end.
        const std::vector<float> out = pull(c.frames - 1);
        EXPECT_TRUE(s.isPlaying());
        int rising = 0;
        // Steps by 2 to stay on the left side, and counts one upward zero crossing for each cycle.
        for (size_t i = 2; i < out.size(); i += 2)
            if (out[i - 2] < 0.0f && out[i] >= 0.0f) ++rising;
        EXPECT_NEAR(rising, 441, 1) << "same cycles, in less or more time";
        pull(2);
        EXPECT_FALSE(s.isPlaying());
        s.stop();
    }
}

TEST_F(MixerTest, PitchZeroHoldsThePositionSilently) {
    auto& s = source(constant(0.5f, 100));
    s.setPitch(0.0f);
    s.play();
    for (float v : pull(500)) EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 0);
    // A negative pitch is clamped to 0; there is no playing backwards.
    s.setPitch(-3.0f);
    EXPECT_EQ(s.pitch(), 0.0f);
}

TEST_F(MixerTest, LoopingSourceWrapsAndStaysPlaying) {
    std::vector<float> ramp(100);
    // Each sample tells its own position, so the output shows where in the clip a frame came from.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = float(i) / 100.0f;
    auto& s = source(std::make_shared<const AudioClip>("ramp", ramp));
    s.setLoop(true);
    s.play();
    // Two full rounds of 100 frames and 50 more: the position ends at 50, and the last frame heard
    // is sample 49.
    const std::vector<float> out = pull(250);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 50);
    EXPECT_NEAR(out[2 * 99], 0.99f, kPcmStep);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.0f) << "frame 100 is the clip's first again";
    EXPECT_NEAR(out[2 * 249], 0.49f, kPcmStep);
    // Stopping a loop ends it; a non-looping source ends by itself.
    s.setLoop(false);
    // Fifty samples were left when looping was turned off, so 60 frames run past the end.
    pull(60);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(mixer.activeSourceCount(), 0u);
}

TEST_F(MixerTest, LoopInterpolatesAcrossTheSeamAtAnyPitch) {
    // 0.1 s at 100 Hz is ten whole cycles, so the wave's end meets its start and a jump could only
    // come from the mixer.
    auto hum = std::make_shared<const AudioClip>("sine", synth::tone(synth::Waveform::Sine, 100.0f, 0.1));
    auto& s = source(hum);
    s.setLoop(true);
    s.setPitch(1.37f);
    s.play();
    // At pitch 1.37 these frames cover 27400 samples of a 4410-sample clip, so the seam is crossed
    // six times at positions between samples. The limit below comes to about 0.0205.
    const std::vector<float> out = pull(20000);
    float largest = 0.0f;
    for (size_t i = 2; i < out.size(); i += 2) largest = std::max(largest, std::abs(out[i] - out[i - 2]));
    // A 137 Hz sine moves at most 2 pi 137 / 44100 a frame; a seam would show as a bigger step.
    EXPECT_LT(largest, 2 * 3.14159f * 137.0f / 44100.0f * 1.05f);
}

TEST_F(MixerTest, OneShotsOverlapAndEndByThemselves) {
    auto& fx = source(nullptr, 0.5f);
    fx.playOneShot(constant(0.4f, 100));
    pull(50);
    fx.playOneShot(constant(0.4f, 100), 0.5f);
    // The source's volume applies to both, the one-shot's own scale to the second alone: 0.2 + 0.1
    // = 0.3.
    EXPECT_NEAR(pullOne(), 0.5f * 0.4f + 0.5f * 0.5f * 0.4f, kPcmStep);
    EXPECT_EQ(fx.oneShotCount(), 2u);
    EXPECT_FALSE(fx.isPlaying()) << "one-shots are not the source's clip";
    // The first one-shot has now had 50 + 1 + 49 = 100 frames and is over. The second has had 50
    // and needs the next 50.
    pull(49);
    EXPECT_EQ(fx.oneShotCount(), 1u);
    pull(50);
    EXPECT_EQ(fx.oneShotCount(), 0u);
    EXPECT_EQ(pullOne(), 0.0f);
    EXPECT_EQ(mixer.activeSourceCount(), 0u);
}

TEST_F(MixerTest, TooManyOneShotsDropTheOldest) {
    auto& fx = source(nullptr);
    // No frames are pulled, so none of them can end by itself: the limit alone keeps the count
    // down.
    for (size_t i = 0; i < AudioSource::kMaxOneShots + 5; ++i) fx.playOneShot(constant(0.01f, 100));
    EXPECT_EQ(fx.oneShotCount(), AudioSource::kMaxOneShots);
}

TEST_F(MixerTest, PauseHoldsPlaceAndStopRewinds) {
    auto& s = source(constant(0.5f, 1000));
    s.play();
    pull(100);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    EXPECT_EQ(pullOne(), 0.0f);
    s.unPause();
    // The frame pulled during the pause does not count: 100 before and 100 after give 200.
    pull(100);
    EXPECT_EQ(s.timeSamples(), 200);
    EXPECT_NEAR(s.time(), 200.0 / 44100.0, 1e-9);
    s.stop();
    EXPECT_EQ(s.timeSamples(), 0);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    // 0.01 s at 44100 samples a second is sample 441.
    s.setTime(0.01);
    EXPECT_EQ(s.timeSamples(), 441);
}

TEST_F(MixerTest, NewClipStopsTheOldOne) {
    auto& s = source(constant(0.5f, 1000));
    s.play();
    pull(10);
    s.setClip(constant(0.2f, 1000));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 0);
}

TEST_F(MixerTest, NullBackendCountsPlaysAndOneShots) {
    ASSERT_NE(mixer.nullBackend(), nullptr) << "null until start() asks for a device";
    auto& music = source(constant(0.1f, 10, "song"));
    auto& fx = source(nullptr);
    music.play();
    // A second play() on a playing source is counted again, while the null one-shot below is not
    // counted at all.
    music.play();
    fx.playOneShot(constant(0.1f, 10, "ding"));
    fx.playOneShot(constant(0.1f, 10, "ding"), 0.3f);
    fx.playOneShot(nullptr);
    const NullAudioBackend& counts = *mixer.nullBackend();
    EXPECT_EQ(counts.plays(), 2);
    EXPECT_EQ(counts.oneShots(), 2);
    EXPECT_EQ(counts.count("ding"), 2);
    EXPECT_EQ(counts.count("song"), 2);
    EXPECT_EQ(counts.count("none"), 0);
    mixer.start(AudioMixer::Output::Null);
    // The backend is asked for again because start() replaced the one that `counts` refers to.
    EXPECT_EQ(mixer.nullBackend()->plays(), 0) << "start() gives a fresh backend";
}

TEST_F(MixerTest, DisabledOrInactiveSourcesPlayNothingAndLoseWhatWasAsked) {
    auto& s = source(constant(0.5f, 1000));
    s.play();
    s.playOneShot(constant(0.5f, 1000));
    // Disabling ends the clip and the one-shots at once, without waiting for a mix.
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotCount(), 0u);
    s.play();
    s.playOneShot(constant(0.5f, 1000));
    EXPECT_EQ(pullOne(), 0.0f);
    s.setEnabled(true);
    EXPECT_EQ(pullOne(), 0.0f) << "turning it back on does not replay what was missed";
    // Requests made while the source was off do not reach the backend, so the counts stay at the
    // first play and the first one-shot.
    EXPECT_EQ(mixer.nullBackend()->plays(), 1);
    EXPECT_EQ(mixer.nullBackend()->oneShots(), 1);

    s.play();
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(pullOne(), 0.0f);
}

TEST_F(MixerTest, PlayOnAwakePlaysWheneverTheSourceBecomesActive) {
    GameObject& o = engine.createGameObject("music");
    // Inactive first, so that the clip and the flag are set before the source becomes active.
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.setClip(constant(0.5f, 1000));
    s.setPlayOnAwake(true);
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    pull(100);
    o.setActive(false);
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.timeSamples(), 0) << "from the start again";
}

TEST_F(MixerTest, SourceOnADestroyedObjectStopsAndIsDropped) {
    auto& s = source(constant(0.5f, 100000));
    s.setLoop(true);
    s.play();
    s.playOneShot(constant(0.5f, 100000));
    // Taken while the source exists, since the source goes away together with its object.
    GameObject& o = s.gameObject();
    engine.tick(1.0 / 60);
    EXPECT_EQ(mixer.activeSourceCount(), 1u);
    engine.destroy(o);  // outside a frame: at once
    EXPECT_EQ(mixer.activeSourceCount(), 0u);
    EXPECT_EQ(pullOne(), 0.0f);

    // Destroyed inside a frame: silent from that frame's mix on.
    auto& t = source(constant(0.5f, 100000));
    // Destroys its own object during update(), which lies inside the tick; that frame's mix must
    // already leave the source out.
    struct Destroyer : Component {
        void update() override { engine().destroy(gameObject()); }
    };
    t.play();
    t.gameObject().addComponent<Destroyer>();
    engine.tick(1.0 / 60);
    EXPECT_EQ(engine.objectCount(), 0u);
    EXPECT_EQ(pullOne(), 0.0f);
}

TEST_F(MixerTest, FrameLoopAdvancesSourcesInRealTime) {
    auto& s = source(constant(0.5f, 2 * kAudioSampleRate));
    auto& fx = source(nullptr);
    s.play();
    fx.playOneShot(constant(0.5f, kAudioSampleRate / 2));
    engine.time().timeScale = 0.0;  // audio follows real time, not the game clock
    // Sixty steps of 1/60 s make one second, half of the two-second clip.
    engine.runFrames(60, 1.0 / 60);
    EXPECT_NEAR(s.time(), 1.0, 1.0 / kAudioSampleRate);
    EXPECT_EQ(fx.oneShotCount(), 0u) << "a half-second one-shot is over after a second";
    // One frame more than the second that is left, so rounding in the steps cannot leave the clip
    // just short of its end.
    engine.runFrames(61, 1.0 / 60);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(MixerTest, ApplicationPauseFreezesOutput) {
    auto& s = source(constant(0.5f, 10 * kAudioSampleRate));
    s.play();
    engine.runFrames(6, 0.1);
    // The position at the pause. The 0.6 s of frames run while paused must not move it.
    const long long at = s.timeSamples();
    engine.applicationPause(true);
    EXPECT_TRUE(mixer.outputPaused());
    engine.runFrames(6, 0.1);
    EXPECT_EQ(s.timeSamples(), at);
    engine.applicationPause(false);
    engine.runFrames(1, 0.1);
    // One step of 0.1 s is 4410 samples, so playback goes on from where it stopped and does not
    // catch up on the paused time.
    EXPECT_EQ(s.timeSamples(), at + 4410);
}

}  // namespace
