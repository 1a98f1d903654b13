/*
 * Turns queued images into PNG files on a small pool of threads. write() puts a job in a bounded
 * queue, a worker takes it out, encodes and saves it without holding the lock, then counts the
 * result. One mutex guards the queue and the counters; wake_ tells workers of new jobs, and space_
 * tells callers that room was made or work finished.
 */
#include "engine/platform/ScreenshotWriter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/PngEncoder.h"

namespace rs {

ScreenshotWriter::ScreenshotWriter(size_t maxPending, unsigned workers) : maxPending_(std::max<size_t>(maxPending, 1)) {
    // 8 cores clamp to 5 and give 4 workers; an unknown count, reported as 0, clamps to 2 and
    // gives 1.
    if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

void ScreenshotWriter::write(std::string path, Image image) {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] { return jobs_.size() < maxPending_; });
    jobs_.push_back({std::move(path), std::move(image)});
    lock.unlock();
    wake_.notify_one();
}

void ScreenshotWriter::flush() {
    std::unique_lock lock(mutex_);
    space_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
}

int ScreenshotWriter::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

int ScreenshotWriter::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

bool ScreenshotWriter::writePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4)
        return false;
    const auto png = encodePng(image, PngAlpha::Keep);
    return !png.empty() && writeFileBytes(path, png);
}

void ScreenshotWriter::work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Raised under the same lock that took the job out, so flush() cannot see an empty queue
        // and no busy worker while a picture is still in hand.
        ++busy_;
        lock.unlock();
        // All are woken because write() and flush() wait on the same condition for different
        // things.
        space_.notify_all();

        // A frame's alpha is whatever blending left behind; a picture of the screen is opaque.
        const auto png = encodePng(job.image, PngAlpha::Opaque);
        // Frees the pixels before the slower disk write.
        job.image = Image();
        const bool ok = !png.empty() && writeFileBytes(job.path, png);
        if (!ok) log::error("cannot write screenshot " + job.path);

        lock.lock();
        --busy_;
        ok ? ++written_ : ++failed_;
        lock.unlock();
        space_.notify_all();
    }
}

}  // namespace rs
