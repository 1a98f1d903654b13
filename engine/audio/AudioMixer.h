#pragma once
// Audio module.
// Owns: clips (16-bit PCM, made at once or deferred until first heard), the synthesis toolkit
//   (Synth, Sequencer, and Score, which mixes long clips a chunk at a time straight to 16 bits) that
//   makes them, sources with their one-shots, and this mixer.
// Backends: SDL2 device output (opened on a thread of its own, falling back to SDL's dummy
//   driver), a WAV file (--audio-out), and the null backend for headless runs and tests, which
//   only counts plays and makes no clip.
// Frame stage: mixes at FrameStage::EndOfFrame, on the frame loop; deferred clips for the device are
//   made on one worker thread (ClipMaker), and the device's callback only drains a queue.
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/ClipMaker.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace rs {

class AudioSource;
class SdlAudioBackend;

// Mixes every playing source and one-shot into stereo at the end of each frame and hands the
// result to the backend. Mixing runs on the frame loop; the device backend's queue is shared with
// the audio thread, and deferred clips are made on a worker: a clip is made only when a backend
// that takes samples first needs it (the null backend never makes one), and until it is made its
// source holds its place and is silent.
class AudioMixer : public EngineSystem {
public:
    enum class Output { Null, Device, File };

    explicit AudioMixer(Engine& engine);
    ~AudioMixer() override;

    // Chooses the backend: Null for headless runs and tests (the default until start is called);
    // Device opens SDL output, falling back to SDL's dummy driver, and to Null if even that fails;
    // File writes the mix to the WAV file at `path` (throws std::runtime_error when it cannot).
    // A device opens on a thread of its own, as opening one can take a while (without a sound card
    // SDL's ALSA driver takes a tenth of a second to give up): until it is open the mixer runs on
    // the null backend, silent, and it takes the device into use at the end of a frame.
    void start(Output output, const std::string& path = {});
    // Waits for a device still opening and takes it into use.
    void awaitOutput();
    // Completes the output at the end of a run: a WAV file gets its sizes and is closed. Empty, or
    // the failure naming the file (a full disk, say); nothing more is written afterwards.
    std::string finishOutput();
    AudioBackend& backend() { return *backend_; }
    // The null backend when it is the one in use, for its counts.
    NullAudioBackend* nullBackend();

    float masterVolume() const { return masterVolume_; }
    void setMasterVolume(float volume);
    // While paused nothing advances and the device is paused.
    void setOutputPaused(bool paused);
    bool outputPaused() const { return paused_; }

    // Mixes `frames` interleaved stereo frames into `out` (overwriting it) and advances every
    // source by that much; with `out` null the sources only advance.
    void mix(float* out, int frames);
    // Sources with something playing.
    size_t activeSourceCount() const;
    // Deferred clips queued for the worker or being made.
    size_t clipsBeingMade() const { return maker_.pending(); }

    void onStage(FrameStage stage) override;

private:
    friend class AudioSource;
    void addPlaying(AudioSource& source);
    // Whether `clip` can be mixed now; asks for it to be made when it cannot.
    bool mixable(const std::shared_ptr<const AudioClip>& clip);
    void adoptDevice(std::unique_ptr<SdlAudioBackend> device);

    Engine& engine_;
    ClipMaker maker_;
    std::unique_ptr<AudioBackend> backend_;
    std::future<std::unique_ptr<SdlAudioBackend>> opening_;  // a device being opened
    std::vector<Ref<AudioSource>> playing_;
    std::vector<float> scratch_;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
};

}  // namespace rs
