#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Image.h"

namespace rs {

// Encodes PNG files on worker threads (encoding a phone-sized frame takes longer than a frame; each
// shot is independent, so several encode at once). At most `maxPending` images wait; write() blocks
// beyond that rather than letting memory grow without bound.
class ScreenshotWriter {
public:
    // `workers` 0: one per core but the frame loop's, at least one and at most four.
    explicit ScreenshotWriter(size_t maxPending = 4, unsigned workers = 0);
    ~ScreenshotWriter();  // writes everything still waiting
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Queues an image (rows top to bottom); it is saved opaque.
    void write(std::string path, Image image);
    // Returns once every queued image is on disk.
    void flush();

    int written() const;
    int failed() const;

    // Synchronous, on the calling thread, alpha kept; false when the file cannot be written in full.
    static bool writePng(const std::string& path, const Image& image);

private:
    void work();

    struct Job {
        std::string path;
        Image image;
    };
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable space_;
    std::deque<Job> jobs_;
    size_t maxPending_;
    int busy_ = 0;
    int written_ = 0;
    int failed_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace rs
