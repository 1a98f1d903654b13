#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/OutputFile.h"

namespace rs {

// Where the mixer's output goes. The mixer asks each frame how many stereo frames to make and,
// when the backend takes samples, hands them over.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Frames to mix for a frame loop step of `realDelta` seconds.
    virtual int framesWanted(double realDelta) = 0;
    // False: the mixer only advances its sources and skips the sample arithmetic (and never makes
    // a deferred clip).
    virtual bool takesSamples() const = 0;
    // A device that plays as time passes: a clip not yet made is made off the frame loop while the
    // mixer plays silence in its place. Otherwise the mixer makes it at once, so the mix does not
    // depend on a worker's timing.
    virtual bool realTime() const { return false; }
    // Interleaved stereo, `frames` frames.
    virtual void submit(const float* /*stereo*/, int /*frames*/) {}
    virtual void setPaused(bool /*paused*/) {}
    virtual void onPlay(const AudioClip&) {}
    virtual void onOneShot(const AudioClip&) {}
    // Completes the output (a file's header, its closing): empty, or the failure naming the file.
    virtual std::string finish() { return {}; }
};

// Writes the mix to a 16-bit stereo WAV file as the frame loop's real time passes (a headless run
// steps that time exactly, so the file is the same on every run). The file is complete once the
// backend is finished (or destroyed). A write that fails is logged once; finish() reports it.
class WavAudioBackend final : public AudioBackend {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit WavAudioBackend(const std::string& path);
    ~WavAudioBackend() override;
    WavAudioBackend(const WavAudioBackend&) = delete;
    WavAudioBackend& operator=(const WavAudioBackend&) = delete;

    const char* name() const override { return "wav"; }
    int framesWanted(double realDelta) override;
    bool takesSamples() const override { return true; }
    void submit(const float* stereo, int frames) override;
    std::string finish() override;
    uint64_t framesWritten() const { return written_; }

private:
    std::string header() const;
    OutputFile file_;
    double owed_ = 0.0;
    uint64_t written_ = 0;
    bool finished_ = false;
};

// For headless runs and tests: no output; sources advance with the frame loop's real time, and
// every play and one-shot is counted, also by clip name.
class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    int framesWanted(double realDelta) override;
    bool takesSamples() const override { return false; }
    void onPlay(const AudioClip& clip) override;
    void onOneShot(const AudioClip& clip) override;

    int plays() const { return plays_; }
    int oneShots() const { return oneShots_; }
    // Plays plus one-shots of clips with this name.
    int count(const std::string& clipName) const;

private:
    double owed_ = 0.0;  // fractions of a frame carried to the next step
    int plays_ = 0;
    int oneShots_ = 0;
    std::map<std::string, int> byName_;
};

}  // namespace rs
