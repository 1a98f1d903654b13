/*
 * Requests join a queue guarded by one mutex, and a single worker takes them from the front and
 * prepares each clip with the mutex released, so callers contend only with brief queue
 * bookkeeping.
 */
#include "engine/audio/ClipMaker.h"

#include <algorithm>

namespace rs {

ClipMaker::~ClipMaker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ClipMaker::request(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->ready()) return;
    {
        std::lock_guard lock(mutex_);
        if (making_ == clip || std::find(queue_.begin(), queue_.end(), clip) != queue_.end()) return;
        queue_.push_back(clip);
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

size_t ClipMaker::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + (making_ ? 1 : 0);
}

void ClipMaker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        // While it is out of the queue, making_ keeps the clip alive and lets request() still
        // recognise a repeat as a duplicate.
        making_ = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        making_->prepare();
        lock.lock();
        making_.reset();
    }
}

}  // namespace rs
