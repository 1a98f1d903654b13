/*
 * Records destroyed ids under one mutex while at least one tracker is counted; take() swaps the
 * list out, so each recorded id is handed over once.
 */
#include "engine/render/ReleaseList.h"

namespace rs {

void ReleaseList::released(uint64_t id) {
    std::lock_guard lock(mutex_);
    if (trackers_ > 0) ids_.push_back(id);
}

std::vector<uint64_t> ReleaseList::take() {
    std::lock_guard lock(mutex_);
    std::vector<uint64_t> out;
    out.swap(ids_);
    return out;
}

void ReleaseList::track(bool on) {
    std::lock_guard lock(mutex_);
    trackers_ += on ? 1 : -1;
    if (trackers_ <= 0) {
        trackers_ = 0;
        ids_.clear();
    }
}

}  // namespace rs
