#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace rs {

// What one pass (one camera, or one direct draw into a render texture) draws into and with.
struct RenderPass {
    RenderTexture* target = nullptr;  // null: the frame's own colour target
    enum class Clear { Color, Sky, DepthOnly, Nothing };
    Clear clear = Clear::Color;
    Vec4 clearColor{0, 0, 0, 1};
    Vec4 skyTop{0, 0, 0, 1};
    Vec4 skyBottom{0, 0, 0, 1};
    Mat4 view{1.0f};
    Mat4 projection{1.0f};  // maps +Z forward to depth; rows are flipped by the backend as it needs
    Vec3 cameraPosition{0.0f};
    Vec3 lightDirection{0, -1, 0};  // the way the light travels
    Vec3 lightColor{0.0f};          // colour times intensity
    Vec3 ambient{0.0f};
    float time = 0.0f;
};

struct DeviceStats {
    int passes = 0;
    int draws = 0;       // mesh draws
    int quads2D = 0;     // overlay quads
    int triangles = 0;
    void reset() { *this = DeviceStats(); }
};

// The graphics device behind the renderer. The frame's own colour target has the render size
// given to beginFrame; every target stores its top row first (Image order).
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual std::string name() const = 0;
    // Whether frames become pictures (false for the null device).
    virtual bool drawsPictures() const = 0;

    virtual void beginFrame(int width, int height) = 0;
    virtual void beginPass(const RenderPass& pass) = 0;
    virtual void drawMesh(const Mesh& mesh, int submesh, const Material& material, const Mat4& model) = 0;
    // Screen-space quads over the frame's own target; `scale` turns their pixels into target pixels.
    virtual void drawOverlay(const DrawList2D& list, float scale) = 0;
    virtual void endFrame() = 0;

    // Synchronous read-back (rows top to bottom). Null target: the frame's own target.
    virtual bool readPixels(const RenderTexture* target, Image& out) = 0;
    // Read-back that completes on a later poll, so no frame waits for the device.
    virtual std::shared_ptr<ReadbackRequest> requestReadback(const RenderTexture& target) = 0;
    // Advances pending read-backs; the renderer calls it once a frame.
    virtual void pollReadbacks() = 0;
    // Frees the device's copies of meshes and textures that no longer exist.
    virtual void release(const std::vector<uint64_t>& meshIds, const std::vector<uint64_t>& textureIds) = 0;

    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    const DeviceStats& stats() const { return stats_; }
    DeviceStats& stats() { return stats_; }

protected:
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    DeviceStats stats_;
};

}  // namespace rs
