#pragma once
#include <unordered_map>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace rs {

// Headless runs that need no pictures: nothing is drawn, draws are counted and their order kept.
// Render textures that receive pixels or mask stamps (MaskStamp) are kept in main memory, so
// their read-backs give what the GL backend would.
class NullDevice : public RenderDevice {
public:
    NullDevice();
    ~NullDevice() override;

    struct DrawRecord {
        const Mesh* mesh;
        const Material* material;
        Mat4 model;
    };

    std::string name() const override { return "null"; }
    bool drawsPictures() const override { return false; }
    void beginFrame(int width, int height) override;
    void beginPass(const RenderPass& pass) override;
    void drawMesh(const Mesh& mesh, int submesh, const Material& material, const Mat4& model) override;
    void drawOverlay(const DrawList2D& list, float scale) override;
    void endFrame() override {}
    bool readPixels(const RenderTexture* target, Image& out) override;
    std::shared_ptr<ReadbackRequest> requestReadback(const RenderTexture& target) override;
    void pollReadbacks() override {}
    void release(const std::vector<uint64_t>& meshIds, const std::vector<uint64_t>& textureIds) override;

    // The draws of the current frame, in order.
    const std::vector<DrawRecord>& frameDraws() const { return draws_; }

private:
    // The main-memory copy of a target, made from its pending upload (or blank) on first use.
    Image& pixelsOf(RenderTexture& target);

    std::vector<DrawRecord> draws_;
    RenderTexture* passTarget_ = nullptr;
    std::unordered_map<uint64_t, Image> targets_;
};

}  // namespace rs
