#include "engine/render/NullDevice.h"

namespace rs {

void NullDevice::beginFrame(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
    stats_.reset();
    draws_.clear();
}

void NullDevice::beginPass(const RenderPass&) { ++stats_.passes; }

void NullDevice::drawMesh(const Mesh& mesh, int submesh, const Material& material, const Mat4& model) {
    ++stats_.draws;
    stats_.triangles += static_cast<int>(mesh.submesh(submesh).indexCount / 3);
    draws_.push_back({&mesh, &material, model});
}

void NullDevice::drawOverlay(const DrawList2D& list, float) { stats_.quads2D += static_cast<int>(list.quads.size()); }

// No pictures: a read-back gives a transparent image of the right size.
bool NullDevice::readPixels(const RenderTexture* target, Image& out) {
    out = target ? Image(target->width(), target->height()) : Image(frameWidth_, frameHeight_);
    return true;
}

std::shared_ptr<ReadbackRequest> NullDevice::requestReadback(const RenderTexture& target) {
    auto r = std::make_shared<ReadbackRequest>();
    r->finish(Image(target.width(), target.height()));
    return r;
}

}  // namespace rs
