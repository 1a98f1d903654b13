/*
 * Checks that a clip described by a recipe has its samples made once at most, and at the moment
 * the output in use calls for them. The evidence is a counter that the recipe itself raises.
 * Preparing a clip runs the recipe on the calling thread, the null output leaves it unrun, the WAV
 * output runs it while frames advance, and ClipMaker runs it on a worker. The WAV test reads its
 * file back after the engine is gone, because the file is complete only then.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipMaker.h"
#include "engine/core/Engine.h"

using namespace rs;

namespace {

// A deferred clip of `frames` samples of `value` that counts how often it is made.
std::shared_ptr<const AudioClip> counted(std::atomic<int>& made, float value, size_t frames, std::string name = "dc") {
    // The recipe holds a reference to the counter, so the counter must still exist whenever the
    // recipe runs. It is atomic because that may happen on another thread.
    return std::make_shared<const AudioClip>(std::move(name), AudioClip::Recipe([&made, value, frames] {
                                                 ++made;
                                                 return std::vector<float>(frames, value);
                                             }));
}

TEST(DeferredClip, IsMadeOnceWhenFirstPreparedAndCopiesShareIt) {
    std::atomic<int> made = 0;
    auto clip = counted(made, 0.5f, 300);
    EXPECT_FALSE(clip->ready());
    EXPECT_EQ(clip->frames(), 0u);
    EXPECT_TRUE(clip->pcm().empty());
    EXPECT_EQ(clip->name(), "dc") << "the name is known before the samples";
    // Copied while there are no samples yet. That the copy becomes ready when the original is
    // prepared shows that both refer to one set of samples.
    const AudioClip copy = *clip;
    clip->prepare();
    EXPECT_TRUE(clip->ready());
    EXPECT_TRUE(copy.ready());
    copy.prepare();
    clip->prepare();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(clip->frames(), 300u);
    // 0.5 x 32768 = 16384, which converts back to exactly 0.5.
    EXPECT_EQ(clip->pcm()[0], 16384) << "kept as 16-bit samples";
    EXPECT_FLOAT_EQ(clip->sample(299), 0.5f);
}

TEST(DeferredClip, SamplesAreClampedAndNonFiniteOnesSilenced) {
    const AudioClip clip("x", AudioClip::Recipe([] { return std::vector<float>{2.0f, -3.0f, NAN, -1.0f, 0.25f}; }));
    const std::vector<float> s = clip.toFloat();
    ASSERT_EQ(s.size(), 5u);
    // 2.0 is clamped to 1.0, but the largest 16-bit sample is 32767, which reads back as
    // 32767/32768. The negative side reaches -32768, so -1.0 is exact.
    EXPECT_NEAR(s[0], 1.0f, 1.0f / 32768);
    EXPECT_EQ(s[1], -1.0f);
    // NaN compares false with every bound, so a plain clamp need not catch it; it has to come out
    // as silence.
    EXPECT_EQ(s[2], 0.0f);
    EXPECT_EQ(s[3], -1.0f);
    EXPECT_EQ(s[4], 0.25f);
}

TEST(DeferredClip, ConcurrentPreparesMakeItOnce) {
    std::atomic<int> made = 0;
    // A long clip makes it likelier that the four threads are inside prepare together. A thread
    // that arrives second must neither run the recipe again nor return before the samples are
    // there.
    auto clip = counted(made, 0.1f, 50000);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&] { clip->prepare(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(clip->frames(), 50000u);
}

// The game's own engine with the null output: the state a headless run is in.
class NullOutput : public testing::Test {
protected:
    // The game object belongs to the engine, so the reference is good for as long as the engine
    // lives.
    AudioSource& source() { return engine.createGameObject("speaker").addComponent<AudioSource>(); }
    // No test here starts the mixer with another output, which leaves it on the null one.
    Engine engine;
};

TEST_F(NullOutput, NothingIsMadeAndSourcesKeepTheirState) {
    std::atomic<int> made = 0;
    AudioSource& music = source();
    music.setClip(counted(made, 0.2f, 1000, "song"));
    // Looping keeps the music from reaching an end, so isPlaying can still be true after 120
    // frames.
    music.setLoop(true);
    music.play();
    AudioSource& fx = source();
    fx.playOneShot(counted(made, 0.2f, 1000, "ding"));
    engine.runFrames(120);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(music.isPlaying()) << "the music is still on, silently";
    EXPECT_EQ(fx.oneShotCount(), 0u) << "a one-shot nobody can hear is over";
    // The null backend counts plays by clip name, which is why the two clips are given different
    // ones.
    NullAudioBackend& counts = *engine.system<AudioMixer>().nullBackend();
    EXPECT_EQ(counts.count("song"), 1);
    EXPECT_EQ(counts.count("ding"), 1);
    EXPECT_EQ(engine.system<AudioMixer>().clipsBeingMade(), 0u);
}

// A WAV file's header fields and 16-bit samples.
struct Wav {
    std::string riff, wave, fmt, data;
    uint32_t riffSize = 0, fmtSize = 0, rate = 0, byteRate = 0, dataSize = 0;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Reads the plain 44-byte layout: 12 bytes of RIFF header, 24 of format chunk and 8 of data
// header, then samples. It does not search for chunks. A shorter file gives an empty Wav, whose
// fields then fail the caller's checks.
Wav readWav(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav w;
    if (b.size() < 44) return w;
    // WAV numbers are little-endian: the bytes 0x00 0x20 give 0x2000, or 8192.
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | (u16(at + 2) << 16)); };
    auto str = [&](size_t at) { return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4); };
    w.riff = str(0);
    w.riffSize = u32(4);
    w.wave = str(8);
    w.fmt = str(12);
    w.fmtSize = u32(16);
    w.format = u16(20);
    w.channels = u16(22);
    w.rate = u32(24);
    w.byteRate = u32(28);
    w.blockAlign = u16(32);
    w.bits = u16(34);
    w.data = str(36);
    w.dataSize = u32(40);
    // Stops before an odd last byte. The cast restores the sign, so 0xFFFF becomes -1.
    for (size_t at = 44; at + 1 < b.size(); at += 2) w.samples.push_back(static_cast<int16_t>(u16(at)));
    return w;
}

TEST(FileOutput, WritesTheMixAsAStereoWavMakingClipsAtOnce) {
    const auto path = std::filesystem::temp_directory_path() / ("rs_mix_" + std::to_string(::getpid()) + ".wav");
    std::atomic<int> made = 0;
    {
        // The inner scope destroys the engine, and the output with it, before the file is read.
        Engine engine;
        AudioMixer& mixer = engine.system<AudioMixer>();
        mixer.start(AudioMixer::Output::File, path.string());
        EXPECT_STREQ(mixer.backend().name(), "wav");
        AudioSource& s = engine.createGameObject("speaker").addComponent<AudioSource>();
        s.setVolume(0.5f);
        // Half a second of sound, then silence.
        s.playOneShot(counted(made, 0.5f, kAudioSampleRate / 2));
        engine.runFrames(60);
        EXPECT_EQ(made, 1);
    }
    const Wav w = readWav(path);
    std::filesystem::remove(path);
    EXPECT_EQ(w.riff, "RIFF");
    EXPECT_EQ(w.wave, "WAVE");
    EXPECT_EQ(w.fmt, "fmt ");
    EXPECT_EQ(w.fmtSize, 16u);
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, static_cast<uint32_t>(kAudioSampleRate));
    // Two channels of two bytes make four bytes a frame. One second of frames therefore has the
    // same size as the byte rate, as checked for the data below.
    EXPECT_EQ(w.byteRate, static_cast<uint32_t>(kAudioSampleRate) * 4);
    EXPECT_EQ(w.blockAlign, 4);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.data, "data");
    // Sixty steps of 1/60 s: exactly one second of frames, whatever the wall clock did.
    ASSERT_EQ(w.dataSize, static_cast<uint32_t>(kAudioSampleRate) * 4);
    // The RIFF size leaves out its own 8 bytes of tag and length: 44 - 8 = 36, plus the samples.
    EXPECT_EQ(w.riffSize, 36 + w.dataSize);
    ASSERT_EQ(w.samples.size(), static_cast<size_t>(kAudioSampleRate) * 2);
    // The first frame is the first sample, at volume 0.5, on both sides.
    EXPECT_EQ(w.samples[0], 8192);
    EXPECT_EQ(w.samples[1], 8192);
    // Samples alternate left and right, so frame n starts at index 2n. This is the left side of
    // the last sounding frame; the next check is the right side of the first silent one. The level
    // is 0.5 x 0.5 x 32768 = 8192.
    EXPECT_EQ(w.samples[2 * (kAudioSampleRate / 2 - 1)], 8192);
    EXPECT_EQ(w.samples[2 * (kAudioSampleRate / 2) + 1], 0) << "silent once the one-shot is over";
    EXPECT_EQ(w.samples.back(), 0);
}

TEST(FileOutput, AFullDiskIsReportedWhenTheOutputIsFinished) {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
    // On Linux this device opens normally but every write to it fails with "no space left". So
    // start succeeds and the error can appear only later.
    mixer.start(AudioMixer::Output::File, "/dev/full");
    AudioSource& s = engine.createGameObject("speaker").addComponent<AudioSource>();
    std::atomic<int> made = 0;
    s.playOneShot(counted(made, 0.5f, kAudioSampleRate / 2));
    engine.runFrames(10);
    const std::string error = mixer.finishOutput();
    EXPECT_NE(error.find("cannot write the audio file /dev/full: No space left on device"), std::string::npos) << error;
    EXPECT_EQ(mixer.finishOutput(), error) << "asking again gives the same answer";
}

TEST(FileOutput, AnUnwritablePathThrows) {
    Engine engine;
    // A path that cannot be opened is reported at once, unlike a write that fails later.
    EXPECT_THROW(engine.system<AudioMixer>().start(AudioMixer::Output::File, "/no/such/folder/x.wav"),
                 std::runtime_error);
}

// Waits (bounded) for a worker to finish; the outcome is checked by the caller.
template <class F>
void waitFor(F done) {
    // The steady clock is not moved by changes to the system time, so the bound stays twenty
    // seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

TEST(ClipMaker, MakesQueuedClipsOnItsThreadOnceEach) {
    std::promise<void> go;
    // A shared future can be copied into the recipe, which then blocks until the promise is set.
    // That holds the worker on the first clip while the queue is inspected.
    std::shared_future<void> released = go.get_future().share();
    std::atomic<int> made = 0;
    std::atomic<bool> onOtherThread = false;
    const auto caller = std::this_thread::get_id();
    auto slow = std::make_shared<const AudioClip>("slow", AudioClip::Recipe([&, released] {
                                                      released.wait();
                                                      onOtherThread = std::this_thread::get_id() != caller;
                                                      ++made;
                                                      return std::vector<float>(10, 0.1f);
                                                  }));
    auto quick = counted(made, 0.2f, 10);
    // Declared after the counters and the future, so it is destroyed before them and its thread
    // cannot outlive what the recipes refer to.
    ClipMaker maker;
    maker.request(slow);
    maker.request(quick);
    maker.request(slow);
    maker.request(quick);
    // The count includes the clip being made: `slow` is held at the gate and `quick` waits behind
    // it.
    EXPECT_EQ(maker.pending(), 2u) << "a clip asked for twice is queued once";
    EXPECT_FALSE(slow->ready());
    go.set_value();
    waitFor([&] { return maker.pending() == 0; });
    EXPECT_TRUE(slow->ready());
    EXPECT_TRUE(quick->ready());
    EXPECT_TRUE(onOtherThread);
    EXPECT_EQ(made, 2);
    maker.request(slow);
    EXPECT_EQ(maker.pending(), 0u) << "a made clip is not queued again";
}

}  // namespace
