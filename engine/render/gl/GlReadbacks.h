#pragma once
#include <memory>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/gl/GlCall.h"
#include "engine/render/gl/GlTargets.h"

namespace rs {

// Reading targets back into main memory: at once, or through a pixel buffer and a fence that a
// later poll finishes, so no frame waits for the device. Requests still pending when it goes fail.
class GlReadbacks {
public:
    GlReadbacks() = default;
    ~GlReadbacks();
    GlReadbacks(const GlReadbacks&) = delete;
    GlReadbacks& operator=(const GlReadbacks&) = delete;

    // Reads the whole target now, rows as the target stores them. False when it cannot be read.
    static bool readNow(const GlTarget& target, Image& out);
    std::shared_ptr<ReadbackRequest> request(const GlTarget& target);
    // Finishes the requests whose pixels have arrived.
    void poll();

private:
    struct Pending {
        std::shared_ptr<ReadbackRequest> request;
        GLuint pbo = 0;
        GLsync fence = nullptr;
        int width = 0, height = 0;
    };
    static void free(Pending& p);

    std::vector<Pending> pending_;
};

}  // namespace rs
