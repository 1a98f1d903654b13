#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace rs {

// Ids of resources (meshes, textures) destroyed since a device last asked, so a backend that keeps
// copies can free them. Resources die on any thread; only while some device keeps copies is
// anything recorded.
class ReleaseList {
public:
    void released(uint64_t id);
    std::vector<uint64_t> take();
    // Devices that keep copies count themselves in and out; with none left the list empties.
    void track(bool on);

private:
    std::mutex mutex_;
    std::vector<uint64_t> ids_;
    int trackers_ = 0;
};

}  // namespace rs
