/*
 * Records draws and counts statistics without rasterising, but carries out uploads, clears and
 * mask stamps on main-memory images keyed by texture id. beginPass() sets the target that later
 * drawMesh() calls stamp into, and pixelsOf() brings an image up to date before it is used.
 * Read-backs copy those images.
 */
#include "engine/render/NullDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/render/MaskStamp.h"

namespace rs {

// Kept targets are freed with their textures.
NullDevice::NullDevice() { Texture::trackReleases(true); }
NullDevice::~NullDevice() { Texture::trackReleases(false); }

// The reference points into targets_ and lasts until release() erases that id.
Image& NullDevice::pixelsOf(RenderTexture& target) {
    auto [it, made] = targets_.try_emplace(target.id());
    // A pending upload replaces the whole image, even one already kept, and is then cleared so it
    // cannot overwrite later stamps.
    if (const Image* up = target.pendingUpload()) {
        it->second = *up;
        target.clearPendingUpload();
    } else if (made) {
        it->second = Image(target.width(), target.height());
    }
    return it->second;
}

void NullDevice::beginFrame(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
    stats_.reset();
    draws_.clear();
}

void NullDevice::beginPass(const RenderPass& pass) {
    ++stats_.passes;
    passTarget_ = pass.target;
    if (pass.target && pass.clear == RenderPass::Clear::Color && targets_.count(pass.target->id())) {
        Image& img = pixelsOf(*pass.target);
        // Bytes run r, g, b, a, so i % 4 picks the channel; a clear value of 0.5 becomes 127.5 and
        // rounds to 128.
        for (size_t i = 0; i < img.pixels.size(); ++i)
            img.pixels[i] = static_cast<uint8_t>(std::lround(std::clamp(pass.clearColor[static_cast<int>(i % 4)], 0.0f, 1.0f) * 255.0f));
        img.touch();
    }
}

void NullDevice::drawMesh(const Mesh& mesh, int submesh, const Material& material, const Mat4& model) {
    ++stats_.draws;
    stats_.triangles += static_cast<int>(mesh.submesh(submesh).indexCount / 3);
    // The record keeps bare pointers, so it is usable only while the mesh and material live;
    // beginFrame() empties the list.
    draws_.push_back({&mesh, &material, model});
    if (passTarget_ && material.shader() && MaskStamp::isStampShader(*material.shader()))
        MaskStamp::stamp(pixelsOf(*passTarget_), material);
}

void NullDevice::drawOverlay(const DrawList2D& list, float) { stats_.quads2D += static_cast<int>(list.quads.size()); }

// No pictures: a read-back gives a kept target's pixels, else a transparent image of the right size.
bool NullDevice::readPixels(const RenderTexture* target, Image& out) {
    if (!target) {
        out = Image(frameWidth_, frameHeight_);
        return true;
    }
    // Reading may consume a pending upload, which changes the target, hence the cast.
    auto& t = const_cast<RenderTexture&>(*target);
    // A target with neither a kept image nor an upload gets a temporary blank one, so merely
    // reading it stores nothing.
    out = targets_.count(t.id()) || t.pendingUpload() ? pixelsOf(t) : Image(t.width(), t.height());
    return true;
}

std::shared_ptr<ReadbackRequest> NullDevice::requestReadback(const RenderTexture& target) {
    auto r = std::make_shared<ReadbackRequest>();
    Image img;
    readPixels(&target, img);
    // Finished before it is returned, so pollReadbacks() has nothing to do.
    r->finish(std::move(img));
    return r;
}

// Mesh ids are ignored because no mesh copies are kept.
void NullDevice::release(const std::vector<uint64_t>&, const std::vector<uint64_t>& textureIds) {
    for (uint64_t id : textureIds) targets_.erase(id);
}

}  // namespace rs
