#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace rs {

class AudioMixer;

// Plays a clip through the engine's AudioMixer, plus any number of overlapping one-shots.
// A source plays only while its object is active and it is enabled: play() and playOneShot() are
// otherwise ignored, and deactivating, disabling or destroying it stops everything it plays.
class AudioSource : public Component {
public:
    static constexpr float kMaxPitch = 4.0f;
    // A busy effects source drops its oldest one-shot beyond this many.
    static constexpr size_t kMaxOneShots = 32;

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops the one playing and rewinds.
    void setClip(std::shared_ptr<const AudioClip> clip);

    float volume() const { return volume_; }
    void setVolume(float volume);
    // Playback rate: 2 plays twice as fast and an octave up; 0 holds the sound silent in place.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    // Play the clip whenever the source becomes active and enabled.
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    // Plays the clip from the start (from the beginning again when already playing).
    void play();
    // Stops the clip and every one-shot, and rewinds.
    void stop();
    void pause();
    void unPause();
    // The clip is playing (not paused, not finished); one-shots do not count.
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Fire and forget: the clip plays once at volume() * volumeScale, overlapping whatever plays.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    size_t oneShotCount() const { return oneShots_.size(); }

    // Playback position of the clip, in seconds and in sample frames.
    double time() const { return position_ / kAudioSampleRate; }
    void setTime(double seconds);
    long long timeSamples() const { return static_cast<long long>(position_); }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

private:
    friend class AudioMixer;
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        double position;
        float volumeScale;
    };
    AudioMixer& mixer();
    bool canPlay() const;

    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0.0;  // in sample frames of the clip
    std::vector<OneShot> oneShots_;
};

}  // namespace rs
