#include "engine/audio/Score.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace rs::synth {
namespace {

// Big enough that the per-chunk bookkeeping is noise, small enough to stay in cache.
constexpr size_t kChunkSamples = 4096;

}  // namespace

void Score::add(Part part) {
    if (part.layer >= layers_) {
        log::error("score: layer " + std::to_string(part.layer) + " does not exist; placed on layer 0");
        part.layer = 0;
    }
    end_ = std::max(end_, part.offset + part.length);  // as mixInto grows its target even for nothing
    parts_.push_back(std::move(part));
}

void Score::place(size_t layer, Shared sound, float gain, size_t offset) {
    if (!sound) return;
    const size_t length = sound->size();
    add({layer, offset, length, gain, std::move(sound), nullptr, nullptr});
}

void Score::place(size_t layer, Maker make, size_t length, float gain, size_t offset) {
    if (!make) return;
    add({layer, offset, length, gain, nullptr, std::move(make), nullptr});
}

void Score::stream(size_t layer, Streamer start, size_t length, float gain, size_t offset) {
    if (!start) return;
    add({layer, offset, length, gain, nullptr, nullptr, std::move(start)});
}

// Walks the timeline a chunk at a time. A sound is made when the chunk it starts in comes up and
// dropped after the chunk it ends in. Within a layer the sounds are summed in the order placed, and
// a sample beyond the loop is added onto its wrapped place after everything earlier, as foldTail does.
void Score::mixdown(size_t loopSamples, const Sink& sink) const {
    if (loopSamples == 0) return;
    const size_t total = std::max(end_, loopSamples);
    // The start of the loop, where tails wrap: finished only at the end.
    const size_t head = end_ > loopSamples ? std::min(loopSamples, end_ - loopSamples) : 0;
    std::vector<Buffer> heads(layers_, Buffer(head, 0.0f));
    std::vector<Buffer> chunks(layers_, Buffer(kChunkSamples, 0.0f));
    Buffer summed(std::max(kChunkSamples, head), 0.0f);

    std::vector<size_t> byStart(parts_.size());
    std::iota(byStart.begin(), byStart.end(), size_t{0});
    std::stable_sort(byStart.begin(), byStart.end(),
                     [this](size_t x, size_t y) { return parts_[x].offset < parts_[y].offset; });
    size_t nextStart = 0;
    std::vector<size_t> sounding;  // part indices, in the order placed
    std::vector<Shared> made(parts_.size());
    std::vector<Stream> streams(parts_.size());
    Buffer streamed(kChunkSamples, 0.0f);

    auto sumLayers = [&](size_t count, auto&& layerSample) {
        for (size_t i = 0; i < count; ++i) {
            float s = layerSample(0, i);
            for (size_t l = 1; l < layers_; ++l) s += layerSample(l, i);
            summed[i] = s;
        }
    };

    for (size_t from = 0; from < total; from += kChunkSamples) {
        const size_t to = std::min(total, from + kChunkSamples);
        while (nextStart < byStart.size() && parts_[byStart[nextStart]].offset < to) {
            const size_t i = byStart[nextStart++];
            const Part& p = parts_[i];
            if (p.length == 0) continue;
            if (p.sound) {
                made[i] = p.sound;
            } else if (p.start) {
                streams[i] = p.start();
            } else {
                Buffer b = p.make();
                if (b.size() != p.length) {
                    log::error("score: a sound placed as " + std::to_string(p.length) + " samples was made with " +
                               std::to_string(b.size()));
                    b.resize(p.length, 0.0f);
                }
                made[i] = std::make_shared<const Buffer>(std::move(b));
            }
            sounding.insert(std::upper_bound(sounding.begin(), sounding.end(), i), i);
        }

        const size_t n = to - from;
        for (Buffer& c : chunks) std::fill(c.begin(), c.begin() + static_cast<long>(n), 0.0f);
        for (size_t i : sounding) {
            const Part& p = parts_[i];
            // Locals, so the compiler need not fear the output aliases them and can vectorize.
            const size_t first = std::max(from, p.offset), last = std::min(to, p.offset + p.length);
            const float gain = p.gain;
            const float* in = nullptr;
            if (streams[i]) {
                streams[i](std::span<float>(streamed.data(), last - first));
                in = streamed.data();
            } else {
                in = made[i]->data() + (first - p.offset);
            }
            float* out = chunks[p.layer].data() + (first - from);
            for (size_t k = 0; k < last - first; ++k) out[k] += in[k] * gain;
        }
        std::erase_if(sounding, [&](size_t i) {
            if (parts_[i].offset + parts_[i].length > to) return false;
            made[i].reset();
            streams[i] = nullptr;
            return true;
        });

        // Where the chunk lies: the head (kept), the body (finished now) or beyond the loop (wrapped).
        const size_t headEnd = std::clamp(head, from, to), bodyEnd = std::clamp(loopSamples, from, to);
        for (size_t l = 0; l < layers_; ++l) {
            for (size_t v = from; v < headEnd; ++v) heads[l][v] = chunks[l][v - from];
            for (size_t v = bodyEnd; v < to; ++v) heads[l][v % loopSamples] += chunks[l][v - from];
        }
        if (headEnd < bodyEnd) {
            sumLayers(bodyEnd - headEnd, [&](size_t l, size_t i) { return chunks[l][headEnd - from + i]; });
            sink(headEnd, std::span<const float>(summed.data(), bodyEnd - headEnd));
        }
    }
    if (head > 0) {
        sumLayers(head, [&](size_t l, size_t i) { return heads[l][i]; });
        sink(0, std::span<const float>(summed.data(), head));
    }
}

std::vector<int16_t> Score::pcm(size_t loopSamples, float level) const {
    // Normalizing needs the peak before the first sample is written: a first pass only measures.
    float gain = 1.0f;
    if (level > 0.0f) {
        float p = 0.0f;
        mixdown(loopSamples, [&p](size_t, std::span<const float> s) {
            for (float x : s) p = std::max(p, std::abs(x));
        });
        if (p > 0.0f) gain = level / p;
    }
    std::vector<int16_t> out(loopSamples);
    mixdown(loopSamples, [&](size_t offset, std::span<const float> s) {
        for (size_t i = 0; i < s.size(); ++i) out[offset + i] = pcmSample(s[i] * gain);
    });
    return out;
}

Buffer Score::loop(size_t loopSamples, float level) const {
    Buffer out(loopSamples, 0.0f);
    mixdown(loopSamples, [&out](size_t offset, std::span<const float> s) {
        std::copy(s.begin(), s.end(), out.begin() + static_cast<long>(offset));
    });
    if (level > 0.0f) normalize(out, level);
    return out;
}

std::vector<int16_t> Score::loopPcm(size_t loopSamples, float level) const { return pcm(loopSamples, level); }

Buffer Score::once(size_t minSamples, float level) const { return loop(std::max(end_, minSamples), level); }

std::vector<int16_t> Score::oncePcm(size_t minSamples, float level) const {
    return pcm(std::max(end_, minSamples), level);
}

}  // namespace rs::synth
