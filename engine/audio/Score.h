#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/Synth.h"

namespace rs::synth {

// A mix written down instead of rendered: sounds placed on a timeline in layers, summed a chunk at
// a time. Making a long clip so never holds a buffer per track or voice, only the sounds sounding
// in the current chunk; the 16-bit output is the one buffer as long as the clip.
// The samples come out exactly as mixing the same sounds with mixInto in the order they were placed
// would give them.
class Score {
public:
    // Made when the render reaches the sound, freed once it has passed it.
    using Maker = std::function<Buffer()>;
    // A sound heard many times (a drum hit): made once by the caller and shared.
    using Shared = std::shared_ptr<const Buffer>;
    // A long sound made a piece at a time as the render passes it: each call fills the next samples.
    using Stream = std::function<void(std::span<float> next)>;
    using Streamer = std::function<Stream()>;

    explicit Score(size_t layers = 1) : layers_(layers > 0 ? layers : 1) {}

    size_t addLayer() { return layers_++; }
    size_t layers() const { return layers_; }

    void place(size_t layer, Shared sound, float gain, size_t offset);
    // `make` must return exactly `length` samples; they are made twice when the result is normalized.
    void place(size_t layer, Maker make, size_t length, float gain, size_t offset);
    // `start` begins the sound afresh each time a render reaches it.
    void stream(size_t layer, Streamer start, size_t length, float gain, size_t offset);

    // The sample after the last sound ends.
    size_t end() const { return end_; }

    // Exactly `loopSamples`: each layer's samples beyond the loop wrap onto its start (foldTail), then
    // the layers are summed and, with `level` > 0, scaled so the loudest sample is `level` (normalize).
    Buffer loop(size_t loopSamples, float level = 0.0f) const;
    std::vector<int16_t> loopPcm(size_t loopSamples, float level = 0.0f) const;
    // Played once, padded with silence to at least `minSamples`.
    Buffer once(size_t minSamples = 0, float level = 0.0f) const;
    std::vector<int16_t> oncePcm(size_t minSamples = 0, float level = 0.0f) const;

private:
    struct Part {
        size_t layer;
        size_t offset;
        size_t length;
        float gain;
        Shared sound;
        Maker make;
        Streamer start;
    };
    // Finished (folded, layers summed, not yet scaled) samples of the loop, in runs.
    using Sink = std::function<void(size_t offset, std::span<const float> samples)>;
    void mixdown(size_t loopSamples, const Sink& sink) const;
    std::vector<int16_t> pcm(size_t loopSamples, float level) const;
    void add(Part part);

    size_t layers_;
    std::vector<Part> parts_;  // in the order placed: the order their samples are summed
    size_t end_ = 0;
};

}  // namespace rs::synth
