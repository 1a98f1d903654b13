/*
 * Keeps the playback state of one source, which the mixer reads and advances. Starting a clip or a
 * one-shot sets that state first, then registers the source with the mixer and tells the backend.
 * Stopping only clears the state; the mixer drops an idle source during its next mix.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"

namespace rs {

AudioMixer& AudioSource::mixer() { return engine().system<AudioMixer>(); }

bool AudioSource::canPlay() const { return isActiveAndEnabled() && !gameObject().destroying(); }

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    // Setting the same clip again leaves playback running. A different one stops the main clip,
    // but one-shots carry on.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    playing_ = paused_ = false;
    position_ = 0.0;
}

void AudioSource::setVolume(float volume) { volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

void AudioSource::setPitch(float pitch) { pitch_ = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : 1.0f; }

void AudioSource::play() {
    if (!clip_ || !canPlay()) return;
    playing_ = true;
    paused_ = false;
    // Playing again restarts from the beginning; the mixer ignores a source it already lists.
    position_ = 0.0;
    mixer().addPlaying(*this);
    mixer().backend().onPlay(*clip_);
}

void AudioSource::stop() {
    playing_ = paused_ = false;
    position_ = 0.0;
    oneShots_.clear();
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !canPlay()) return;
    // At the limit the oldest one-shot is cut off to make room.
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    oneShots_.push_back({clip, 0.0, scale});
    mixer().addPlaying(*this);
    mixer().backend().onOneShot(*clip);
}

void AudioSource::setTime(double seconds) {
    if (!clip_) return;
    const double frames = static_cast<double>(clip_->frames());
    // Held to the last frame: one second into a 1000-frame clip gives 999, not 44100. A clip not
    // made yet has no frames, so the position becomes 0.
    position_ = std::clamp(seconds * kAudioSampleRate, 0.0, std::max(frames - 1.0, 0.0));
}

void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

void AudioSource::onApplicationPause(bool paused) {
    // Pauses the whole output, not just this source; repeated calls from other sources change
    // nothing.
    if (AudioMixer* m = engine().findSystem<AudioMixer>()) m->setOutputPaused(paused);
}

}  // namespace rs
