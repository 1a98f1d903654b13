#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace rs {

// A single-producer, single-consumer ring of samples: the frame loop writes, the audio device's
// thread reads, and neither waits for the other.
class AudioRing {
public:
    explicit AudioRing(size_t capacity) : buffer_(capacity) {}

    size_t capacity() const { return buffer_.size(); }
    size_t available() const { return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire); }

    // Producer: writes what fits and returns how many samples were taken.
    size_t write(const float* data, size_t count) {
        const size_t w = write_.load(std::memory_order_relaxed);
        const size_t r = read_.load(std::memory_order_acquire);
        const size_t n = std::min(count, buffer_.size() - (w - r));
        for (size_t i = 0; i < n; ++i) buffer_[(w + i) % buffer_.size()] = data[i];
        write_.store(w + n, std::memory_order_release);
        return n;
    }
    // Consumer: fills `out`, padding with silence when the producer fell behind; returns the
    // samples that were real.
    size_t read(float* out, size_t count) {
        const size_t r = read_.load(std::memory_order_relaxed);
        const size_t w = write_.load(std::memory_order_acquire);
        const size_t n = std::min(count, w - r);
        for (size_t i = 0; i < n; ++i) out[i] = buffer_[(r + i) % buffer_.size()];
        std::fill(out + n, out + count, 0.0f);
        read_.store(r + n, std::memory_order_release);
        return n;
    }

private:
    std::vector<float> buffer_;
    std::atomic<size_t> write_{0};  // totals ever written and read; their difference is the fill
    std::atomic<size_t> read_{0};
};

}  // namespace rs
