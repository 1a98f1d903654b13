#include "engine/platform/ScreenshotWriter.h"

#include <stb_image_write.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/OutputFile.h"

namespace rs {

ScreenshotWriter::ScreenshotWriter(size_t maxPending) : maxPending_(std::max<size_t>(maxPending, 1)) {
    worker_ = std::thread([this] { work(); });
}

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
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

std::string ScreenshotWriter::firstFailure() const {
    std::lock_guard lock(mutex_);
    return firstFailure_;
}

std::string ScreenshotWriter::writePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4)
        return "cannot write the picture " + path + ": the image is empty";
    // stb's own file writer ignores write errors: it encodes into memory here, and the file is
    // written where every error is seen.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4))
        return "cannot encode the picture " + path;
    std::string error = OutputFile::writeWhole(path, png, "the picture");
    if (!error.empty()) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    }
    return error;
}

void ScreenshotWriter::work() {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        ++busy_;
        lock.unlock();
        space_.notify_all();

        // A frame's alpha is whatever blending left behind; a picture of the screen is opaque.
        for (size_t i = 3; i < job.image.pixels.size(); i += 4) job.image.pixels[i] = 255;
        const std::string error = writePng(job.path, job.image);
        if (!error.empty()) log::error("screenshot: " + error);

        lock.lock();
        --busy_;
        if (error.empty()) {
            ++written_;
        } else if (++failed_ == 1) {
            firstFailure_ = error;
        }
        lock.unlock();
        space_.notify_all();
    }
}

}  // namespace rs
