/*
 * Checks the path from mixed samples to the sound device: the ring that passes floats between two
 * threads, the SDL backend that asks for frames and drains them, and the mixer that changes from
 * its null backend to SDL's. The device and the worker run on their own time, so the tests that
 * wait for them poll with a deadline, and a stall fails the test instead of hanging it. Audio
 * buffers hold two floats per frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRing.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ExampleClips.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Engine.h"

using namespace rs;

namespace {

TEST(AudioRing, WrapsRefusesOverflowAndPadsUnderrunWithSilence) {
    AudioRing ring(4);
    const float a[] = {1, 2, 3};
    EXPECT_EQ(ring.write(a, 3), 3u);
    float out[3] = {};
    EXPECT_EQ(ring.read(out, 2), 2u);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.0f);
    // One value is left in the ring, so three of these four fit and 7 is refused.
    const float b[] = {4, 5, 6, 7};
    EXPECT_EQ(ring.write(b, 4), 3u) << "only what fits";
    EXPECT_EQ(ring.available(), 4u);
    // Filled with -1 so that the zeros after the four real values show that read wrote them.
    float all[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(ring.read(all, 6), 4u);
    const float expected[] = {3, 4, 5, 6, 0, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(all[i], expected[i]) << i;
}

TEST(AudioRing, OneWriterOneReaderOnTwoThreadsKeepOrder) {
    AudioRing ring(256);
    // Small enough for a float to count exactly, which holds up to 2^24.
    constexpr int kTotal = 200000;
    std::thread producer([&] {
        float next = 0;
        while (next < kTotal) {
            float chunk[64];
            int n = 0;
            for (; n < 64 && next + float(n) < kTotal; ++n) chunk[n] = next + float(n);
            // Moves on only by what the ring accepted; refused values are made again in the next
            // round, so none is lost when the ring is full.
            next += float(ring.write(chunk, static_cast<size_t>(n)));
        }
    });
    float expect = 0;
    bool inOrder = true;
    while (expect < kTotal) {
        float chunk[50];
        const size_t got = ring.read(chunk, 50);
        // Looks at the first got values only, as the rest is padding. &= evaluates its right side
        // even after a mismatch, so expect keeps counting and the loop ends; with && it would
        // stop.
        for (size_t i = 0; i < got; ++i) inOrder &= chunk[i] == expect++;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
}

// CTest runs these with SDL_AUDIODRIVER=dummy; by hand they use whatever device there is.
TEST(SdlAudioBackend, OpensAndTheDeviceDrainsTheQueue) {
    SdlAudioBackend backend;
    ASSERT_TRUE(backend.open());
    EXPECT_TRUE(backend.isOpen());
    EXPECT_STRNE(backend.driver(), "");
    EXPECT_GT(backend.deviceBufferFrames(), 0);
    const int wanted = backend.framesWanted(1.0 / 60);
    ASSERT_GT(wanted, backend.deviceBufferFrames());
    std::vector<float> tone(2 * static_cast<size_t>(wanted), 0.1f);
    backend.submit(tone.data(), wanted);
    EXPECT_EQ(backend.framesWanted(1.0 / 60), 0) << "full up to its target";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (backend.framesConsumed() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(backend.framesConsumed(), 0u);
    EXPECT_GT(backend.framesWanted(1.0 / 60), 0) << "what the device took is wanted again";
}

TEST(SdlAudioBackend, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The inner block destroys the backend before the variable is restored.
        SdlAudioBackend backend;
        EXPECT_TRUE(backend.open());
        EXPECT_STREQ(backend.driver(), "dummy");
    }
    // Here previous only tells whether the variable was set; an unset one is removed again rather
    // than left empty.
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// The frame loop never waits for the device to open: the mixer runs silent on the null backend,
// its sources advancing, and takes the device into use at the end of the frame that finds it open.
TEST(SdlAudioBackend, TheDeviceOpensBesideTheFrameLoopAndIsTakenAtAFramesEnd) {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
    auto& hum = engine.createGameObject("engine").addComponent<AudioSource>();
    hum.setClip(std::make_shared<const AudioClip>(clips::engineHumLoop()));
    hum.setLoop(true);
    hum.play();
    mixer.start(AudioMixer::Output::Device);
    // The change of backend comes at a frame's end and no frame has run yet.
    EXPECT_STREQ(mixer.backend().name(), "null");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frames = 0;
    while (std::string(mixer.backend().name()) == "null" && std::chrono::steady_clock::now() < giveUp) {
        engine.tick(1.0 / 60);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_STREQ(mixer.backend().name(), "sdl");
    EXPECT_GE(frames, 1);
    // The source played on through the switch.
    EXPECT_TRUE(hum.isPlaying());
    EXPECT_GT(hum.timeSamples(), 0);
}

TEST(SdlAudioBackend, MixerStartsOnTheDeviceAndFeedsIt) {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
    mixer.start(AudioMixer::Output::Device);
    // Waits until the device is in use, so the first tick below already feeds it.
    mixer.awaitOutput();
    ASSERT_STREQ(mixer.backend().name(), "sdl");
    EXPECT_EQ(mixer.nullBackend(), nullptr);
    auto& hum = engine.createGameObject("engine").addComponent<AudioSource>();
    hum.setClip(std::make_shared<const AudioClip>(clips::engineHumLoop()));
    hum.setLoop(true);
    hum.play();
    engine.tick(1.0 / 60);
    // The first frame fills the device's queue, which the source's play head reflects.
    EXPECT_GT(hum.timeSamples(), 0);
    // The cast is valid because the backend's name was asserted to be sdl above.
    auto& sdl = static_cast<SdlAudioBackend&>(mixer.backend());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Goes on ticking while it waits, so the mixer keeps feeding the device.
    while (sdl.framesConsumed() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        engine.tick(1.0 / 60);
    }
    EXPECT_GT(sdl.framesConsumed(), 0u);
    engine.applicationPause(true);
    EXPECT_TRUE(mixer.outputPaused());
    engine.applicationPause(false);
}

// On a device the frame loop never waits for synthesis: a clip not yet made is silent and holds
// its place while the worker makes it, then plays from its start.
TEST(SdlAudioBackend, ADeferredClipIsSilentUntilTheWorkerHasMadeIt) {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
    mixer.start(AudioMixer::Output::Device);
    mixer.awaitOutput();
    ASSERT_TRUE(mixer.backend().realTime());
    // The recipe blocks on this gate, which keeps the clip unmade for as long as the test needs.
    // Declared after the engine, the promise is destroyed first when an assertion leaves early,
    // and an abandoned promise also wakes the waiter.
    std::promise<void> go;
    // A shared future can be copied into the recipe's closure; a plain one can only be moved.
    std::shared_future<void> released = go.get_future().share();
    auto clip = std::make_shared<const AudioClip>("gated", AudioClip::Recipe([released] {
                                                      released.wait();
                                                      return std::vector<float>(4000, 0.5f);
                                                  }));
    auto& s = engine.createGameObject("speaker").addComponent<AudioSource>();
    s.setClip(clip);
    s.setLoop(true);
    s.play();
    // Starts at 9 so that the zeros checked below must come from mix.
    std::vector<float> out(2 * 256, 9.0f);
    mixer.mix(out.data(), 256);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(s.timeSamples(), 0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(mixer.clipsBeingMade(), 1u);
    go.set_value();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!clip->ready() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(clip->ready());
    mixer.mix(out.data(), 256);
    EXPECT_NEAR(out[0], 0.5f, 1.0f / 32768);
    // Index 511 is the second channel of the last of the 256 frames.
    EXPECT_NEAR(out[2 * 255 + 1], 0.5f, 1.0f / 32768);
    // Only the second mix moved the play head, so the clip lost none of its start to the silent
    // one.
    EXPECT_EQ(s.timeSamples(), 256);
}

}  // namespace
