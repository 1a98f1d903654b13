#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Scheduler.h"
#include "engine/services/Haptics.h"
#include "engine/tween/Tween.h"
#include "game/audio/AudioClipSO.h"
#include "game/audio/SoundTypes.h"
#include "game/core/SingleTons.h"

// Plays the music and every sound effect, and fires vibrations, under the player's three switches
// in the save record. Effects are one-shots on one shared source, so they overlap freely.
class AudioManager : public SingleTons<AudioManager> {
public:
    static constexpr float kDuckFadeSeconds = 0.68f;
    static constexpr float kDelayedMusicVolume = 0.32f;
    static constexpr float kDelaySeconds = 5.0f;

    // Set from content, or made as children "Sound" and "Music" when the content names none.
    rs::Ref<rs::AudioSource> SoundAudioSource;
    rs::Ref<rs::AudioSource> MusicAudioSource;
    // Taken from the asset registry once it exists.
    AudioClipSO audioClipSO;

    static void describe(rs::FieldList<AudioManager>& f) {
        f.inherit<SingleTons<AudioManager>>()
            .field("SoundAudioSource", &AudioManager::SoundAudioSource)
            .field("MusicAudioSource", &AudioManager::MusicAudioSource);
    }

    void awake() override;
    void start() override;

    void PlaySound(SoundType type);
    void PlaySound(SoundType type, float volume);
    void PlayWinning();
    // The music's clip becomes the type's clip and starts from the beginning (with music off the
    // clip still changes, and plays once music is switched on).
    void PlayMusic(MusicType type);
    // Silences the music for `duration` real seconds, then fades it back in.
    void TunDownBG(float duration);
    void MakeVibrate(rs::HapticKind kind);
    // Applies the save record's switches to the sources.
    void UpdateAudio();
    void SetSoundState(bool isOn);
    void SetMusicState(bool isOn);
    void SetVibrateState(bool isOn);
    // Music at 0.32 for 5 s of game time, then at full volume.
    void ie_Delay();

    // The clips have been taken from the registry.
    bool isReady() const { return ready_; }

private:
    rs::AudioSource& makeSource(const char* name, bool loop);
    void takeClips();
    const std::shared_ptr<rs::AudioClip>* soundClip(SoundType type) const;

    bool ready_ = false;
    // PlayMusic before the clips were in hand: played once they are.
    int pendingMusic_ = -1;
    rs::Scheduler::Handle duckRestore_;
    rs::Tween duckFade_;
    // The music's volume before a duck; a duck during a duck restores this one, not the silence.
    float volumeBeforeDuck_ = -1.0f;
};
