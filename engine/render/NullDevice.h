#pragma once
#include <vector>

#include "engine/render/RenderDevice.h"

namespace rs {

// Headless runs that need no pictures: nothing is drawn, draws are counted and their order kept.
class NullDevice : public RenderDevice {
public:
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
    void release(const std::vector<uint64_t>&, const std::vector<uint64_t>&) override {}

    // The draws of the current frame, in order.
    const std::vector<DrawRecord>& frameDraws() const { return draws_; }

private:
    std::vector<DrawRecord> draws_;
};

}  // namespace rs
