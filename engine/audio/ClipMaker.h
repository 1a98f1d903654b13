#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/audio/AudioClip.h"

namespace rs {

// Makes deferred clips on one worker thread, in the order asked, so the frame loop never waits for
// synthesis. Started by the first request; the destructor finishes the clip being made, drops the
// rest and joins.
class ClipMaker {
public:
    ClipMaker() = default;
    ~ClipMaker();
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;

    // Queues the clip unless it is made or already queued.
    void request(const std::shared_ptr<const AudioClip>& clip);
    // Clips queued or being made.
    size_t pending() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<const AudioClip>> queue_;
    std::shared_ptr<const AudioClip> making_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace rs
