#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace rs {

// The OpenGL ES 3.0 backend. Needs a current GL (ES) context, made by the window; one code
// path serves a real window and the offscreen driver. Every frame is drawn into an offscreen
// colour target of the render size, which present() scales into the window.
class GlDevice : public RenderDevice {
public:
    GlDevice();
    ~GlDevice() override;

    std::string name() const override { return "gles3"; }
    bool drawsPictures() const override { return true; }
    void beginFrame(int width, int height) override;
    void beginPass(const RenderPass& pass) override;
    void drawMesh(const Mesh& mesh, int submesh, const Material& material, const Mat4& model) override;
    void drawOverlay(const DrawList2D& list, float scale) override;
    void endFrame() override;
    bool readPixels(const RenderTexture* target, Image& out) override;
    std::shared_ptr<ReadbackRequest> requestReadback(const RenderTexture& target) override;
    void pollReadbacks() override;
    void release(const std::vector<uint64_t>& meshIds, const std::vector<uint64_t>& textureIds) override;

    // Draws the last frame into the window's default framebuffer of the given size, keeping the
    // frame's aspect ratio (bars on the sides or top and bottom).
    void present(int windowWidth, int windowHeight);
    // The part of the window the frame covers (x, y, width, height, origin top-left).
    static Vec4 letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

    // Renderer and version strings of the context, for logs.
    std::string describe() const;
    // Whether the context draws on the CPU (Mesa's llvmpipe or softpipe), where each pixel costs.
    bool softwareRasterizer() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rs
