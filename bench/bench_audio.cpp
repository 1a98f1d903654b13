// What sound costs: making the game's clips (what a player's first hearing of each costs the
// worker), and mixing one frame with music and a burst of effects playing.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game/audio/GameClips.h"

using namespace rs;

namespace {

// Building the list alone: what start-up pays now that the clips are deferred.
void BM_GameClips_List(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BuildAudioClips());
}
BENCHMARK(BM_GameClips_List)->Unit(benchmark::kMicrosecond);

// Synthesizing one clip: arg 0 is the gameplay music, 1 the house music, 2 the longest effect.
void BM_GameClips_Make(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        AudioClipSO so = BuildAudioClips();
        const auto& clip = state.range(0) < 2 ? so.musicDatas[static_cast<size_t>(state.range(0))]
                                              : so.soundDatas[21];  // Dj
        state.ResumeTiming();
        clip->prepare();
        benchmark::DoNotOptimize(clip->frames());
    }
}
BENCHMARK(BM_GameClips_Make)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One frame's mix (735 frames at 60 fps) of looped music and eight overlapping effects.
void BM_MixFrame(benchmark::State& state) {
    Engine engine;
    AudioMixer& mixer = engine.system<AudioMixer>();
    AudioClipSO so = BuildAudioClips();
    AudioSource& music = engine.createGameObject("music").addComponent<AudioSource>();
    music.setClip(so.musicDatas[0]);
    music.setLoop(true);
    music.play();
    AudioSource& fx = engine.createGameObject("fx").addComponent<AudioSource>();
    std::vector<float> out(2 * 735);
    for (auto _ : state) {
        if (fx.oneShotCount() < 8) fx.playOneShot(so.soundDatas[fx.oneShotCount() % 5]);
        mixer.mix(out.data(), 735);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
