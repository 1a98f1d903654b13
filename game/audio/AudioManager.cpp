/*
 * Routes sound, music and vibration requests to two audio sources and the haptics service, under
 * the switches in the save record. Waking makes sure both sources exist; starting waits for the
 * asset registry, then takes the clips and applies the switches. Until then the last music request
 * is held, to be played once the clips arrive. Sound and music switches work by enabling or
 * disabling sources, the engine hum included, while the vibration switch is checked at each call.
 */
#include "game/audio/AudioManager.h"

#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/GameClips.h"
#include "game/car/EnginePrime.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/core/Timer.h"

namespace {

// Null while no DataManager exists, so callers check before reading or storing a switch.
GameData* record() { return DataManager::ins ? &DataManager::ins->gameData : nullptr; }

// The engine hum's own source, while an engine exists.
rs::AudioSource* engineSource() {
    EnginePrime* engine = EnginePrime::Cur.get();
    return engine ? engine->audioSource.get() : nullptr;
}
}  // namespace

void AudioManager::awake() {
    SingleTons<AudioManager>::awake();
    if (!isAwakable) return;
    if (!SoundAudioSource) SoundAudioSource = rs::Ref<rs::AudioSource>(&makeSource("Sound", false));
    if (!MusicAudioSource) MusicAudioSource = rs::Ref<rs::AudioSource>(&makeSource("Music", true));
    // Music that is switched back on starts its clip again.
    MusicAudioSource->setLoop(true);
    MusicAudioSource->setPlayOnAwake(true);
}

rs::AudioSource& AudioManager::makeSource(const char* name, bool loop) {
    rs::GameObject& o = engine().createGameObject(name, &transform());
    rs::AudioSource& s = o.addComponent<rs::AudioSource>();
    s.setLoop(loop);
    return s;
}

void AudioManager::start() {
    // The registry may wake after us (or in a later scene); look for it every frame.
    rs::Ref<AudioManager> self(this);
    engine().scheduler().when(
        gameObject(), [] { return static_cast<bool>(AssetHolder::ins); },
        [self] {
            if (!self) return;
            self->engine().system<rs::Services>().haptics().prepare();
            self->takeClips();
            self->UpdateAudio();
        });
}

void AudioManager::takeClips() {
    // A reference, not a copy: clips built here land in the registry itself, and audioClipSO then
    // shares them through the same shared pointers.
    AudioClipSO& registry = AssetHolder::ins->audioClipSO;
    // Until content fills the registry, the clips are made here.
    if (registry.soundDatas.empty() && registry.musicDatas.empty()) registry = BuildAudioClips();
    audioClipSO = registry;
    // Must be set before the PlayMusic call below, which would otherwise only store the request
    // again, to be wiped by the reset to -1.
    ready_ = true;
    if (pendingMusic_ >= 0) PlayMusic(static_cast<MusicType>(pendingMusic_));
    pendingMusic_ = -1;
}

const std::shared_ptr<rs::AudioClip>* AudioManager::soundClip(SoundType type) const {
    // A negative value becomes a huge index here, so the single size check below rejects both
    // ends.
    const auto i = static_cast<size_t>(type);
    const auto& list = audioClipSO.soundDatas;
    if (i >= list.size() || !list[i]) return nullptr;
    return &list[i];
}

void AudioManager::PlaySound(SoundType type) { PlaySound(type, 1.0f); }

void AudioManager::PlaySound(SoundType type, float volume) {
    const auto* clip = soundClip(type);
    if (!clip || !SoundAudioSource) return;
    // A disabled source (sound off) drops it: missed sounds are not replayed later.
    SoundAudioSource->playOneShot(*clip, volume);
}

void AudioManager::PlayWinning() { PlaySound(SoundType::Win); }

void AudioManager::PlayMusic(MusicType type) {
    if (!ready_) {
        pendingMusic_ = static_cast<int>(type);
        return;
    }
    const auto i = static_cast<size_t>(type);
    const auto& list = audioClipSO.musicDatas;
    if (i >= list.size() || !list[i] || !MusicAudioSource) return;
    MusicAudioSource->setClip(list[i]);
    MusicAudioSource->play();
}

void AudioManager::TunDownBG(float duration) {
    if (!MusicAudioSource) return;
    rs::Ref<rs::AudioSource> music = MusicAudioSource;
    // Negative means no duck is under way. Say the volume is 0.8 and ducks of 2 s come at 0 s and
    // 1 s: the second finds 0.8 already stored and cancels the first restore, so the music stays
    // silent until 3 s, then climbs to 0.8 over 0.68 s.
    if (volumeBeforeDuck_ < 0.0f) volumeBeforeDuck_ = music->volume();
    duckRestore_.cancel();
    duckFade_.kill();
    music->setVolume(0.0f);
    rs::Ref<AudioManager> self(this);
    duckRestore_ = Timer::ScheduleSupreme(duration, [self, music] {
        if (!self || !music) return;
        const float v = self->volumeBeforeDuck_;
        self->duckFade_ = self->engine()
                              .system<rs::TweenManager>()
                              .fromTo<float>(0.0f, v, kDuckFadeSeconds, [music](float x) {
                                  if (music) music->setVolume(x);
                              })
                              .setLink(self->gameObject())
                              .onComplete([self] {
                                  // Cleared only when the fade has finished, so a duck during the
                                  // fade keeps the stored volume rather than a half-risen one.
                                  if (self) self->volumeBeforeDuck_ = -1.0f;
                              });
    });
}

void AudioManager::MakeVibrate(rs::HapticKind kind) {
    const GameData* d = record();
    if (!d || !d->isVibrateOn) return;
    engine().system<rs::Services>().haptics().play(kind);
}

void AudioManager::UpdateAudio() {
    const GameData* d = record();
    if (!d) return;
    if (SoundAudioSource) SoundAudioSource->setEnabled(d->isSoundOn);
    if (MusicAudioSource) MusicAudioSource->setEnabled(d->isMusicOn);
    if (rs::AudioSource* hum = engineSource()) hum->setEnabled(d->isSoundOn);
}

void AudioManager::SetSoundState(bool isOn) {
    // Without a record the sources still switch, but the choice is not stored.
    if (GameData* d = record()) d->isSoundOn = isOn;
    if (SoundAudioSource) SoundAudioSource->setEnabled(isOn);
    // The engine hum follows the sound switch wherever it is flipped.
    if (rs::AudioSource* hum = engineSource()) hum->setEnabled(isOn);
}

void AudioManager::SetMusicState(bool isOn) {
    if (GameData* d = record()) d->isMusicOn = isOn;
    if (MusicAudioSource) MusicAudioSource->setEnabled(isOn);
}

// No source to switch here, since MakeVibrate reads the flag at each call.
void AudioManager::SetVibrateState(bool isOn) {
    if (GameData* d = record()) d->isVibrateOn = isOn;
}

void AudioManager::ie_Delay() {
    if (!MusicAudioSource) return;
    rs::Ref<rs::AudioSource> music = MusicAudioSource;
    music->setVolume(kDelayedMusicVolume);
    Timer::Schedule(this, kDelaySeconds, [music] {
        if (music) music->setVolume(1.0f);
    });
}
