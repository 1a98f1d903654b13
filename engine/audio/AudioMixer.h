#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace rs {

class AudioSource;

// Mixes every playing source and one-shot into stereo at the end of each frame and hands the
// result to the backend. Everything here runs on the frame loop; only the device backend's own
// queue is shared with the audio thread.
class AudioMixer : public EngineSystem {
public:
    enum class Output { Null, Device };

    explicit AudioMixer(Engine& engine);
    ~AudioMixer() override;

    // Chooses the backend: Null for headless runs and tests (the default until start is called);
    // Device opens SDL output, falling back to SDL's dummy driver, and to Null if even that fails.
    void start(Output output);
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

    void onStage(FrameStage stage) override;

private:
    friend class AudioSource;
    void addPlaying(AudioSource& source);

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> playing_;
    std::vector<float> scratch_;
    float masterVolume_ = 1.0f;
    bool paused_ = false;
};

}  // namespace rs
