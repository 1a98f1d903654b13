/*
 * Checks the engine hum in simulated time: how its pitch moves after calls to accelerate, brake,
 * glide or reset, and when its audio source plays. The car type and sound switch in DataManager
 * are set before an EnginePrime is made, then frames are advanced and the pitch is compared with
 * the expected curve. The last test makes no EnginePrime and measures the generated clips
 * themselves.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/services/Services.h"
#include "game/car/EnginePrime.h"
#include "game/core/DataManager.h"

namespace {

// The engine on its own, with a save record for the car type and the sound switch.
class Engine : public ::testing::Test {
public:
    void SetUp() override {
        // The process id and test name keep parallel runs out of one another's prefs file, and
        // clearing first drops what an aborted run left.
        dir = std::filesystem::temp_directory_path() /
              ("rs_engine_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        e.createGameObject("data").addComponent<DataManager>();
        DataManager::ins->gameData.isSoundOn = true;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    EnginePrime& make() {
        EnginePrime& engine = e.createGameObject("engine").addComponent<EnginePrime>();
        // Two frames let the component start and its source begin playing, so a script's times
        // count from a running engine.
        e.runFrames(2);
        return engine;
    }
    // Time is counted in frames at 60 a second, rounded to the nearest: 0.38 s is 22.8, so 23
    // frames.
    void seconds(double s) { e.runFrames(static_cast<int>(s * 60.0 + 0.5)); }

    rs::Engine e;
    std::filesystem::path dir;
};

TEST_F(Engine, StartsSilentAtIdlePitchAndPlaysTheCarsClip) {
    DataManager::ins->gameData.curCarType = CarType::Bike;
    EnginePrime& engine = make();
    EXPECT_EQ(EnginePrime::Cur.get(), &engine);
    EXPECT_TRUE(engine.audioSource->isPlaying()) << "playing from the next frame on";
    EXPECT_TRUE(engine.audioSource->loop());
    EXPECT_FLOAT_EQ(engine.Pitch(), 0.0f) << "idle pitch: nothing is heard yet";
    EXPECT_EQ(engine.audioSource->clip(), engine.carEngineSound[static_cast<size_t>(CarType::Bike)]);
}

// The pitch after a script of calls, at a time since the first.
TEST_F(Engine, PitchFollowsAccelerationsAndBrakes) {
    struct Case {
        const char* what;
        std::function<void(EnginePrime&, Engine&)> script;
        float want;
        float tolerance;
    };
    // A fall of 1 takes 0.76 s, so 0.38 s leaves 0.5. One frame of rise from there, at 1 per 0.36
    // s, gains about 0.046 and gives 0.55; a restart from idle would give 0.05. Settling would run
    // from 2.0 s to 4.96 s, so waits of 5 s and 6 s are long enough to show it was cancelled. A
    // glide from 0.5 takes 2.06 s and is half done, at 0.75, after 1.03 s.
    const Case cases[] = {
        {"up reaches full pitch in 0.36 s", [](EnginePrime& g, Engine& t) { g.PitchUp(); t.seconds(0.4); }, 1.0f, 1e-4f},
        {"held 2 s it starts settling", [](EnginePrime& g, Engine& t) { g.PitchUp(); t.seconds(2.0); }, 1.0f, 1e-4f},
        {"and settles to 0.6 over 2.96 s",
         [](EnginePrime& g, Engine& t) { g.PitchUp(); t.seconds(2.0 + 2.96 + 0.1); }, 0.6f, 1e-4f},
        {"halfway through the settling, eased out: 1 - 0.4 sin(45 deg)",
         [](EnginePrime& g, Engine& t) { g.PitchUp(); t.seconds(2.0 + 1.48); }, 0.717f, 0.02f},
        {"lifted at 1 s: half way down after 0.38 s",
         [](EnginePrime& g, Engine& t) { g.PitchUp(); t.seconds(1.0); g.PitchDown(false); t.seconds(0.38); }, 0.5f, 0.03f},
        {"lifted at 1 s: idle after 0.76 s",
         [](EnginePrime& g, Engine& t) { g.PitchUp(); t.seconds(1.0); g.PitchDown(false); t.seconds(0.78); }, 0.0f, 1e-4f},
        {"a brake cancels the settling due",
         [](EnginePrime& g, Engine& t) { g.PitchUp(); t.seconds(1.0); g.PitchDown(false); t.seconds(4.0); }, 0.0f, 1e-4f},
        {"an up in mid-fall starts from the present pitch",
         [](EnginePrime& g, Engine& t) { g.PitchUp(); t.seconds(1); g.PitchDown(false); t.seconds(0.38); g.PitchUp(); t.seconds(0.02); },
         0.55f, 0.05f},
        {"after a hard reset the pitch never settles",
         [](EnginePrime& g, Engine& t) { g.HardResetPitch(); g.PitchUp(); t.seconds(6.0); }, 1.0f, 1e-4f},
        {"a hard reset silences at once", [](EnginePrime& g, Engine& t) { g.PitchUp(); t.seconds(1); g.HardResetPitch(); }, 0.0f, 0.0f},
        {"the glide to full takes (1 - p) x 4.12 s",
         [](EnginePrime& g, Engine& t) { g.SetPitch(0.5f); g.MaxPitch(); t.seconds(1.03); }, 0.75f, 0.01f},
        {"the glide is not stopped by a brake",
         [](EnginePrime& g, Engine& t) { g.MaxPitch(); g.PitchDown(false); t.seconds(5.0); }, 1.0f, 1e-4f},
    };
    for (const Case& c : cases) {
        EnginePrime& engine = make();
        c.script(engine, *this);
        EXPECT_NEAR(engine.Pitch(), c.want, c.tolerance) << c.what;
        e.destroyImmediate(engine.gameObject());
    }
}

TEST_F(Engine, OffCompletelyStopsOnlyWhenTheFallCompletes) {
    struct Case {
        const char* what;
        bool upBeforeTheEnd;
        bool wantPlaying;
    };
    const Case cases[] = {
        {"the fall completes: the hum stops", false, false},
        {"an up before the end keeps it playing", true, true},
    };
    // The fall takes 0.76 s, so after 0.5 s the pitch is still about 0.34 and the source must go
    // on playing; the further 1.0 s goes past the end. PitchUp in between has to drop the pending
    // stop, not only raise the pitch.
    for (const Case& c : cases) {
        EnginePrime& engine = make();
        engine.PitchUp();
        seconds(1.0);
        engine.PitchDown(true);
        seconds(0.5);
        EXPECT_TRUE(engine.audioSource->isPlaying()) << c.what << ": still falling";
        if (c.upBeforeTheEnd) engine.PitchUp();
        seconds(1.0);
        EXPECT_EQ(engine.audioSource->isPlaying(), c.wantPlaying) << c.what;
        e.destroyImmediate(engine.gameObject());
    }
}

TEST_F(Engine, SoundOffDisablesTheSourceWhateverThePitch) {
    // Overrides the fixture's true before the engine is made. PitchUp may still be called, but the
    // source stays disabled and the backend's count for the clip must be 0.
    DataManager::ins->gameData.isSoundOn = false;
    EnginePrime& engine = make();
    engine.PitchUp();
    seconds(0.5);
    EXPECT_FALSE(engine.audioSource->enabled());
    EXPECT_FALSE(engine.audioSource->isPlaying()) << "a disabled source plays nothing";
    EXPECT_EQ(e.system<rs::AudioMixer>().nullBackend()->count(engine.audioSource->clip()->name()), 0);
}

TEST_F(Engine, EachCarTypeHumsItsOwnNote) {
    const auto clips = EnginePrime::MakeEngineSounds();
    ASSERT_EQ(clips.size(), static_cast<size_t>(kCarTypeCount));
    for (int k = 0; k < kCarTypeCount; ++k) {
        const rs::AudioClip& clip = *clips[static_cast<size_t>(k)];
        // Zero crossings going up: one a cycle of the fundamental.
        int ups = 0;
        const std::vector<float> s = clip.toFloat();
        // A cycle counts once, when a sample below zero is followed by one at or above it; 220
        // such steps in 2 s would mean 110 Hz. The margin of 3 Hz allows for a cycle cut off at
        // the clip's ends.
        for (size_t i = 1; i < s.size(); ++i) ups += s[i - 1] < 0 && s[i] >= 0;
        const double hz = ups / clip.length();
        EXPECT_NEAR(hz, EnginePrime::BaseFrequency(k), 3.0) << clip.name();
    }
}

}  // namespace
