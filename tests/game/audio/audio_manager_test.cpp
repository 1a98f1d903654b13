#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/services/Services.h"
#include "game/audio/AudioManager.h"
#include "game/car/EnginePrime.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"

namespace {

// Remembers every impact it is asked for.
struct RecordingHaptics : rs::HapticsService {
    // Both pointers lead to fixture members: the service object itself is handed over to Services,
    // so the tests can read only what it leaves behind.
    std::vector<rs::HapticKind>* played;
    bool* prepared;
    RecordingHaptics(std::vector<rs::HapticKind>* p, bool* r) : played(p), prepared(r) {}
    void prepare() override { *prepared = true; }
    void play(rs::HapticKind kind) override { played->push_back(kind); }
};

std::shared_ptr<rs::AudioClip> testClip(const std::string& name, double seconds) {
    // A constant 0.1 in each sample makes a mixed sample depend on how many voices play and at
    // what volume, not on how far into the clip they are.
    std::vector<float> s(static_cast<size_t>(seconds * rs::kAudioSampleRate), 0.1f);
    return std::make_shared<rs::AudioClip>(name, std::move(s));
}

// Small stand-in clips named s0..s22 and m0, m1, so tests run without synthesizing the game's own.
AudioClipSO testClips() {
    AudioClipSO so;
    // The number in the name is the list index, which is also the enum value: CollectMoney is
    // entry 4, so a test counts it with played("s4").
    for (int i = 0; i < kSoundTypeCount; ++i) so.soundDatas.push_back(testClip(std::string(1, 's') += std::to_string(i), 0.5));
    for (int i = 0; i < kMusicTypeCount; ++i) so.musicDatas.push_back(testClip(std::string(1, 'm') += std::to_string(i), 2.0));
    return so;
}

// The managers as the managers' scene has them: save data, the asset registry and the audio manager.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test runs that go on at the same time out of each
        // other's directories.
        dir = std::filesystem::temp_directory_path() / ("rs_audio_" + std::to_string(::getpid()) + "_" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The prefs path, the event log and the haptics go in before the first game component is
        // created, so components meet the per-test ones from the moment they wake.
        services().setPrefsPath((dir / "prefs.db").string());
        services().eventLog().open((dir / "events.jsonl").string());
        services().setHaptics(std::make_unique<RecordingHaptics>(&haptics, &hapticsPrepared));
        e.createGameObject("data").addComponent<DataManager>();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void addRegistry() { e.createGameObject("assets").addComponent<AssetHolder>().audioClipSO = testClips(); }
    // Registry first, then the manager; a frame lets the manager find it.
    AudioManager& startAll() {
        addRegistry();
        AudioManager& m = e.createGameObject("audio").addComponent<AudioManager>();
        e.tick(1.0 / 60);
        return m;
    }
    rs::Services& services() { return e.system<rs::Services>(); }
    GameData& record() { return DataManager::ins->gameData; }
    // Dereferenced without a check, so it needs the mixer to be running on the null backend.
    rs::NullAudioBackend& counts() { return *e.system<rs::AudioMixer>().nullBackend(); }
    int played(const char* clip) { return counts().count(clip); }
    // Writes the save record only. A manager that is already running takes the change when the
    // test calls UpdateAudio.
    void setSwitches(bool music, bool sound, bool vibrate) {
        record().isMusicOn = music;
        record().isSoundOn = sound;
        record().isVibrateOn = vibrate;
    }

    std::filesystem::path dir;
    std::vector<rs::HapticKind> haptics;
    bool hapticsPrepared = false;
    // Declared last so that it is destroyed first: the haptics service held by its Services points
    // at the two members above.
    rs::Engine e;
};

TEST_F(Audio, EachSwitchSilencesExactlyItsChannel) {
    struct Case {
        const char* off;
        bool music, sound, vibrate;
    };
    // The first case has nothing off and serves as the control; each later case turns off one
    // switch and expects the other two channels to go on working.
    for (const Case c : {Case{"none", true, true, true}, Case{"music", false, true, true},
                         Case{"sound", true, false, true}, Case{"vibration", true, true, false}}) {
        SCOPED_TRACE(c.off);
        // The first case starts the manager and the later ones reuse it, since a second manager in
        // the same engine would destroy itself.
        AudioManager& m = AudioManager::ins ? *AudioManager::ins : startAll();
        // The counters run on through all four cases, so each case measures the difference from
        // its own starting point.
        const int before = played("s4"), vibrations = static_cast<int>(haptics.size());
        setSwitches(c.music, c.sound, c.vibrate);
        m.UpdateAudio();
        m.PlayMusic(MusicType::BGM_Gameplay);
        m.PlaySound(SoundType::CollectMoney);
        m.MakeVibrate(rs::HapticKind::MediumImpact);
        EXPECT_EQ(m.MusicAudioSource->isPlaying(), c.music);
        EXPECT_EQ(m.MusicAudioSource->clip()->name(), "m0") << "the clip changes even with music off";
        EXPECT_EQ(played("s4") - before, c.sound ? 1 : 0);
        EXPECT_EQ(static_cast<int>(haptics.size()) - vibrations, c.vibrate ? 1 : 0);
    }
}

TEST_F(Audio, SoundBackOnDoesNotReplayMissedSounds) {
    AudioManager& m = startAll();
    m.SetSoundState(false);
    EXPECT_FALSE(record().isSoundOn);
    for (SoundType t : {SoundType::Win, SoundType::GetKey, SoundType::Win}) m.PlaySound(t);
    e.runFrames(3);
    m.SetSoundState(true);
    e.runFrames(3);
    // The three requests made while sound was off were dropped, not queued: neither the backend's
    // total nor the source's own voices show them after the switch returns.
    EXPECT_EQ(counts().oneShots(), 0);
    EXPECT_EQ(m.SoundAudioSource->oneShotCount(), 0u);
    m.PlaySound(SoundType::GetKey);
    EXPECT_EQ(played("s5"), 1);
}

TEST_F(Audio, MusicOffStillTakesTheNewClipAndPlaysItWhenBackOn) {
    AudioManager& m = startAll();
    m.PlayMusic(MusicType::BGM_Gameplay);
    // Half a second of playing moves m0 away from its start, so a position of 0 later on cannot be
    // left over from here.
    e.runFrames(30);
    record().isMusicOn = false;
    m.UpdateAudio();
    EXPECT_FALSE(m.MusicAudioSource->isPlaying());
    m.PlayMusic(MusicType::BGM_House);
    EXPECT_EQ(m.MusicAudioSource->clip()->name(), "m1");
    EXPECT_FALSE(m.MusicAudioSource->isPlaying());
    // Another half second passes with m1 loaded but silent. If that time counted, the position
    // after switching back on would not be 0.
    e.runFrames(30);
    m.SetMusicState(true);
    EXPECT_TRUE(record().isMusicOn);
    EXPECT_TRUE(m.MusicAudioSource->isPlaying());
    EXPECT_EQ(m.MusicAudioSource->clip()->name(), "m1");
    EXPECT_EQ(m.MusicAudioSource->timeSamples(), 0) << "from the beginning";
    EXPECT_TRUE(m.MusicAudioSource->loop());
    // 200 frames are about 3.3 s, so a 2 s clip that did not loop would have stopped by now.
    e.runFrames(200);  // past the 2 s test clip: the music goes round
    EXPECT_TRUE(m.MusicAudioSource->isPlaying());
}

TEST_F(Audio, PlayMusicRestartsFromTheBeginning) {
    AudioManager& m = startAll();
    m.PlayMusic(MusicType::BGM_Gameplay);
    e.runFrames(30);
    // Without this check the zero below would prove nothing, as a clip that never moved also
    // stands at 0.
    EXPECT_GT(m.MusicAudioSource->timeSamples(), 0);
    m.PlayMusic(MusicType::BGM_Gameplay);
    EXPECT_EQ(m.MusicAudioSource->timeSamples(), 0);
    // Asking for the clip that is already playing counts as a second play; it is not skipped as a
    // duplicate.
    EXPECT_EQ(played("m0"), 2);
}

TEST_F(Audio, OneShotsOverlapAndScaleWithTheirVolume) {
    AudioManager& m = startAll();
    auto& mixer = e.system<rs::AudioMixer>();
    // Room for 64 frames of two interleaved channels; level() looks at the first sample alone.
    std::vector<float> out(2 * 64);
    auto level = [&] {
        mixer.mix(out.data(), 64);
        return out[0];
    };
    m.PlaySound(SoundType::HammerHit);
    // One voice is measured instead of assumed, so any fixed gain in the mixer cancels out of the
    // comparison below.
    const float one = level();
    // Clears the measuring voice. Left playing, it would make the count 4 and the level 3.5 times
    // the single one.
    m.SoundAudioSource->stop();
    m.PlaySound(SoundType::HammerHit);
    m.PlaySound(SoundType::HammerHit);
    m.PlaySound(SoundType::GunFire, 0.5f);
    EXPECT_EQ(m.SoundAudioSource->oneShotCount(), 3u);
    // Two voices at full volume and one at half give 1 + 1 + 0.5 = 2.5 times the single level,
    // because the test clips all hold the same constant.
    EXPECT_NEAR(level(), 2.5f * one, 1e-5f) << "all three sound at once";
    m.PlayWinning();
    EXPECT_EQ(played("s3"), 1);
}

TEST_F(Audio, MissingClipsAndUnknownTypesAreSkipped) {
    AudioManager& m = startAll();
    // Two ways for a clip to be missing: entry 2 (UnlockFurniture) is in the list but null, while
    // dropping the last entry leaves indices 0 to 21, so Watergate, which is 22, lies past the
    // end.
    m.audioClipSO.soundDatas[2].reset();
    m.audioClipSO.soundDatas.pop_back();
    m.PlaySound(SoundType::UnlockFurniture);
    m.PlaySound(SoundType::Watergate);
    // Values outside the enums must be caught by the same range check before the lists are
    // indexed.
    m.PlaySound(static_cast<SoundType>(99));
    m.PlayMusic(static_cast<MusicType>(7));
    EXPECT_EQ(counts().oneShots() + counts().plays(), 0);
}

TEST_F(Audio, VibrationReachesTheServiceOnlyWhenOn) {
    AudioManager& m = startAll();
    EXPECT_TRUE(hapticsPrepared);
    m.MakeVibrate(rs::HapticKind::MediumImpact);
    m.MakeVibrate(rs::HapticKind::HeavyImpact);
    m.SetVibrateState(false);
    EXPECT_FALSE(record().isVibrateOn);
    for (int i = 0; i < 5; ++i) m.MakeVibrate(rs::HapticKind::HeavyImpact);
    m.SetVibrateState(true);
    m.MakeVibrate(rs::HapticKind::MediumImpact);
    // Two calls before the switch goes off and one after it returns make three entries. The five
    // in between leave no trace and are not replayed.
    EXPECT_EQ(haptics, (std::vector<rs::HapticKind>{rs::HapticKind::MediumImpact, rs::HapticKind::HeavyImpact,
                                                    rs::HapticKind::MediumImpact}));
}

TEST_F(Audio, LocalHapticsWriteTheirKindToTheEventsLog) {
    // Replaces the recorder before the manager starts, because the manager prepares the haptics
    // service as soon as it becomes ready.
    services().setHaptics(std::make_unique<rs::LocalHaptics>(services().eventLog()));
    AudioManager& m = startAll();
    m.MakeVibrate(rs::HapticKind::MediumImpact);
    m.MakeVibrate(rs::HapticKind::HeavyImpact);
    m.SetVibrateState(false);
    m.MakeVibrate(rs::HapticKind::HeavyImpact);
    // The engine still has the log open here, so the lines must already have reached the file when
    // the calls return.
    std::ifstream in(dir / "events.jsonl");
    std::vector<std::string> kinds;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        // The log may hold other kinds of event, so only lines with a "haptic" key are collected.
        // The second heavy call came with vibration off and must not appear.
        if (j.contains("haptic")) kinds.push_back(j["haptic"]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"medium", "heavy"}));
}

TEST_F(Audio, WaitsForTheRegistryBeforeTakingClipsAndApplyingSwitches) {
    AudioManager& m = e.createGameObject("audio").addComponent<AudioManager>();
    e.runFrames(5);
    // Sound goes off in the record while the manager is still waiting. The source stays enabled
    // until the registry arrives, and only then takes the switch.
    setSwitches(true, false, true);
    m.PlaySound(SoundType::Win);
    // A music request made before the clips exist is remembered and carried out later, unlike the
    // effect requested just above.
    m.PlayMusic(MusicType::BGM_House);
    e.runFrames(5);
    EXPECT_FALSE(m.isReady());
    EXPECT_FALSE(hapticsPrepared);
    EXPECT_TRUE(m.SoundAudioSource->enabled()) << "switches wait for the registry too";
    EXPECT_EQ(counts().oneShots() + counts().plays(), 0);

    addRegistry();
    e.runFrames(2);
    EXPECT_TRUE(m.isReady());
    EXPECT_TRUE(hapticsPrepared);
    EXPECT_EQ(m.audioClipSO.soundDatas.size(), static_cast<size_t>(kSoundTypeCount));
    EXPECT_FALSE(m.SoundAudioSource->enabled());
    EXPECT_TRUE(m.MusicAudioSource->isPlaying()) << "music asked for while waiting starts once clips are in";
    EXPECT_EQ(m.MusicAudioSource->clip()->name(), "m1");
    EXPECT_EQ(counts().oneShots(), 0) << "early effects are not kept";
}

TEST_F(Audio, EngineHumFollowsTheSoundSwitch) {
    AudioManager& m = startAll();
    EnginePrime& engine = e.createGameObject("engine").addComponent<EnginePrime>();
    // Two frames, because the hum does not start in the frame in which the engine wakes.
    e.runFrames(2);
    rs::AudioSource& hum = *engine.audioSource;
    EXPECT_TRUE(hum.isPlaying()) << "the hum starts the frame after the engine wakes";
    // Both routes to the switch are tried on the hum: first the record plus UpdateAudio, then
    // SetSoundState, which needs no extra call.
    record().isSoundOn = false;
    m.UpdateAudio();
    EXPECT_FALSE(hum.enabled());
    EXPECT_FALSE(hum.isPlaying());
    EXPECT_TRUE(m.MusicAudioSource->enabled()) << "music is not the sound switch";
    m.SetSoundState(true);
    EXPECT_TRUE(hum.enabled());
    m.SetSoundState(false);
    EXPECT_FALSE(hum.enabled());
    // Takes effect at once, without a frame in between. Neither the engine reference nor the hum
    // reference may be used after this.
    e.destroyImmediate(engine.gameObject());
    EXPECT_FALSE(EnginePrime::Cur) << "the engine is forgotten once it is gone";
    record().isSoundOn = true;
    m.UpdateAudio();  // a destroyed engine is skipped; the rest still follows the switch
    EXPECT_TRUE(m.SoundAudioSource->enabled());
}

// The music volume `seconds` of real time from now.
float volumeAfter(rs::Engine& e, AudioManager& m, double seconds) {
    // Rounds instead of truncating, so a product that falls just under a whole number does not
    // lose a frame. For example, 8.9 s gives 534 frames and 0.44 s gives 26.
    e.runFrames(static_cast<int>(std::lround(seconds * 60)));
    return m.MusicAudioSource->volume();
}

TEST_F(Audio, TunDownBGSilencesThenFadesBack) {
    AudioManager& m = startAll();
    m.PlayMusic(MusicType::BGM_Gameplay);
    // A starting volume other than 1 shows that the fade returns to the earlier volume and not to
    // a fixed full level.
    m.MusicAudioSource->setVolume(0.8f);
    m.TunDownBG(9.0f);
    EXPECT_EQ(m.MusicAudioSource->volume(), 0.0f);
    EXPECT_EQ(volumeAfter(e, m, 8.9), 0.0f);
    // Samples at frame 534 + 26 = 560, about 0.33 s after the nine seconds of silence end. The
    // bounds are wide so that they do not depend on the exact curve of the fade.
    const float midFade = volumeAfter(e, m, 0.1 + 0.34);
    EXPECT_GT(midFade, 0.1f);
    EXPECT_LT(midFade, 0.75f);
    // 24 more frames bring the total to about 9.73 s, by which time the fade must be complete.
    EXPECT_NEAR(volumeAfter(e, m, 0.4), 0.8f, 1e-5f);
}

TEST_F(Audio, TunDownBGWaitsInRealTime) {
    AudioManager& m = startAll();
    m.TunDownBG(1.0f);
    e.time().timeScale = 0;
    // 70 frames are about 1.17 s of real time, enough to finish the 1 s wait although scaled time
    // stands still. A wait in scaled time would start counting only after the pause, and the
    // volume would still be 0 when it is checked 0.8 s later.
    e.runFrames(70);
    e.time().timeScale = 1;
    EXPECT_NEAR(volumeAfter(e, m, 0.8), 1.0f, 1e-5f) << "the wait ran while the game was paused";
}

TEST_F(Audio, ASecondDuckKeepsTheVolumeFromBeforeTheFirst) {
    AudioManager& m = startAll();
    m.MusicAudioSource->setVolume(0.7f);
    m.TunDownBG(2.0f);
    e.runFrames(60);
    // Comes 1 s into the first duck, while the volume is 0. The manager must keep the 0.7 it saved
    // earlier, since saving the current volume would leave the music silent for good.
    m.TunDownBG(2.0f);
    // This is 2.5 s after the first duck, which alone would have ended at 2 s; the second one
    // holds the silence until 3 s.
    EXPECT_EQ(volumeAfter(e, m, 1.5), 0.0f) << "the first duck's end no longer fades in";
    EXPECT_NEAR(volumeAfter(e, m, 0.5 + 0.75), 0.7f, 1e-5f);
    // Ducked again in the middle of the fade back.
    m.TunDownBG(1.0f);
    // One second of silence and 20 frames of fade leave the volume somewhere below 0.7. That
    // partly faded value must not become the one to return to.
    e.runFrames(60 + 20);
    m.TunDownBG(1.0f);
    EXPECT_NEAR(volumeAfter(e, m, 1.0 + 0.75), 0.7f, 1e-5f);
}

TEST_F(Audio, DelayLowersTheMusicForFiveSeconds) {
    AudioManager& m = startAll();
    m.ie_Delay();
    EXPECT_FLOAT_EQ(m.MusicAudioSource->volume(), 0.32f);
    EXPECT_FLOAT_EQ(volumeAfter(e, m, 4.9), 0.32f);
    // 4.9 s and 0.2 s add up to 306 frames, or 5.1 s, just past the end of the delay.
    EXPECT_FLOAT_EQ(volumeAfter(e, m, 0.2), 1.0f);
}

TEST_F(Audio, TheLaterVolumeWriteWins) {
    AudioManager& m = startAll();
    // Three volumes no writer shares: 0.6 before the duck, 0.32 from the delay, 1.0 at its end.
    m.MusicAudioSource->setVolume(0.6f);
    m.TunDownBG(1.0f);
    EXPECT_EQ(m.MusicAudioSource->volume(), 0.0f);
    m.ie_Delay();
    EXPECT_FLOAT_EQ(m.MusicAudioSource->volume(), 0.32f) << "the delay writes after the duck";
    // At 2 s the duck's wait and its fade back are both over, so the fade has overwritten the
    // delay's 0.32 with 0.6. The delay then ends at 5 s, and the last check, at 5.1 s, finds its
    // 1.0.
    EXPECT_NEAR(volumeAfter(e, m, 2.0), 0.6f, 1e-5f) << "the fade back ends at the volume before the duck";
    EXPECT_FLOAT_EQ(volumeAfter(e, m, 3.1), 1.0f) << "the delay's end writes last";
}

TEST_F(Audio, EmptyRegistryGetsTheGamesOwnClips) {
    e.createGameObject("assets").addComponent<AssetHolder>();
    AudioManager& m = e.createGameObject("audio").addComponent<AudioManager>();
    e.tick(1.0 / 60);
    ASSERT_TRUE(m.isReady());
    EXPECT_EQ(m.audioClipSO.soundDatas.size(), static_cast<size_t>(kSoundTypeCount));
    // Reads the list through the registry, so the clips that were built must be stored there too
    // and not just in the manager.
    EXPECT_EQ(AssetHolder::ins->audioClipSO.musicDatas.size(), static_cast<size_t>(kMusicTypeCount));
    m.PlayMusic(MusicType::BGM_House);
    EXPECT_EQ(played("BGM_House"), 1);
    // Headless, with the null output, none of them is ever synthesized.
    m.PlaySound(SoundType::Win);
    m.PlaySound(SoundType::CLickButton);
    e.runFrames(30);
    EXPECT_TRUE(m.MusicAudioSource->isPlaying());
    // Clips are made on demand: a registry full of entries that are not ready costs a headless run
    // no synthesis time, even after some of them were played.
    for (const auto* list : {&m.audioClipSO.soundDatas, &m.audioClipSO.musicDatas})
        for (const auto& clip : *list) EXPECT_FALSE(clip->ready()) << clip->name();
}

TEST_F(Audio, ASecondManagerDestroysItself) {
    AudioManager& first = startAll();
    // A Ref turns empty when its object is destroyed, which a plain reference could not show.
    rs::Ref<rs::GameObject> second(&e.createGameObject("audio2"));
    // No frame runs before the check, so the second manager must be gone by the time addComponent
    // returns. Its returned reference is therefore not kept.
    second->addComponent<AudioManager>();
    EXPECT_FALSE(second);
    EXPECT_EQ(AudioManager::ins.get(), &first);
}

}  // namespace
