#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/gl/GlCall.h"

namespace rs {

// A framebuffer with a colour texture and, when asked, a depth buffer.
struct GlTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// The frame's own target and the targets of render textures (by texture id), each sized to
// what is drawn into it and freed when its texture goes.
class GlTargets {
public:
    GlTargets() = default;
    ~GlTargets();
    GlTargets(const GlTargets&) = delete;
    GlTargets& operator=(const GlTargets&) = delete;

    // The frame's own target, at the size of the frame being drawn.
    GlTarget& frame(int width, int height);
    // The last frame's target as it is (no framebuffer before the first frame).
    const GlTarget& lastFrame() const { return frame_; }
    // The render texture's target, made or resized to the texture and given its pending upload.
    GlTarget& targetFor(RenderTexture& texture);
    void release(const std::vector<uint64_t>& textureIds);

private:
    static void setStorage(GlTarget& t, int width, int height, bool depth);
    static void free(GlTarget& t);

    GlTarget frame_;
    std::unordered_map<uint64_t, GlTarget> targets_;
};

}  // namespace rs
