/*
 * Uploads images to GL textures on demand and binds them, falling back to a white pixel. Both bind
 * paths check the image with usable and then go through bindImage, which uploads only when the
 * picture differs from what the entry last took. beginFrame advances the frame count that ages the
 * overlay's entries, so it should run once a frame; the textures of assets stay until release
 * names them.
 */
#include "engine/render/gl/GlTextures.h"

namespace rs {
namespace {

constexpr int kImageCacheFrames = 120;  // overlay pictures unused this long are freed

}  // namespace

GlTextures::GlTextures() {
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    RS_GL(glGenTextures(1, &white_));
    RS_GL(glBindTexture(GL_TEXTURE_2D, white_));
    RS_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel));
    // Needed even for one pixel: GL's default minifying filter expects mipmaps, and without them
    // the texture would be incomplete.
    applySampling(TextureFilter::Nearest, TextureWrap::Repeat);
}

GlTextures::~GlTextures() {
    for (auto& [id, t] : textures_) RS_GL(glDeleteTextures(1, &t.texture));
    for (auto& [image, t] : overlayImages_) RS_GL(glDeleteTextures(1, &t.texture));
    RS_GL(glDeleteTextures(1, &white_));
}

void GlTextures::beginFrame() {
    ++frameIndex_;
    for (auto it = overlayImages_.begin(); it != overlayImages_.end();) {
        // A picture last used in frame 10 survives frame 130 (difference 120) and is freed in
        // frame 131.
        if (frameIndex_ - it->second.lastUsed > kImageCacheFrames) {
            RS_GL(glDeleteTextures(1, &it->second.texture));
            it = overlayImages_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlTextures::release(const std::vector<uint64_t>& textureIds) {
    for (uint64_t id : textureIds) {
        auto it = textures_.find(id);
        if (it == textures_.end()) continue;
        RS_GL(glDeleteTextures(1, &it->second.texture));
        textures_.erase(it);
    }
}

bool GlTextures::usable(const Image* image) {
    // The size check keeps GL from reading past the end of the pixels: a 2 by 2 image needs at
    // least 16 bytes. The cast makes the product size_t.
    return image && image->width > 0 && image->height > 0 &&
           image->pixels.size() >= static_cast<size_t>(image->width) * image->height * 4;
}

void GlTextures::applySampling(TextureFilter filter, TextureWrap wrap) {
    const GLint f = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    const GLint w = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    RS_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f));
    RS_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f));
    RS_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w));
    RS_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w));
}

void GlTextures::bindImage(Uploaded& g, const Image& image, TextureFilter filter, TextureWrap wrap) {
    g.lastUsed = frameIndex_;
    // The version alone is not enough, since another image may carry the same number; address,
    // pixel pointer and size are compared too. The stored pointers are only compared, never
    // followed.
    const bool changed = g.version != image.version || g.image != &image || g.data != image.pixels.data() ||
                         g.width != image.width || g.height != image.height;
    if (!g.texture) RS_GL(glGenTextures(1, &g.texture));
    RS_GL(glBindTexture(GL_TEXTURE_2D, g.texture));
    if (changed) {
        RS_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
        // Equal size reuses the storage. A new entry is 0 by 0 and usable images are larger, so
        // the first upload takes the other branch and allocates.
        if (g.width == image.width && g.height == image.height)
            RS_GL(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data()));
        else
            RS_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.pixels.data()));
        g.version = image.version;
        g.image = &image;
        g.data = image.pixels.data();
        g.width = image.width;
        g.height = image.height;
    }
    // A new texture counts as changed, so it gets its sampling even when the wanted filter and
    // wrap equal the entry's defaults.
    if (changed || g.filter != filter || g.wrap != wrap) {
        applySampling(filter, wrap);
        g.filter = filter;
        g.wrap = wrap;
    }
}

void GlTextures::bind(const Texture* texture, GlTargets& targets) {
    if (!texture) {
        RS_GL(glBindTexture(GL_TEXTURE_2D, white_));
        return;
    }
    if (texture->isRenderTexture()) {
        // targetFor needs a mutable texture because it clears the pending upload.
        auto& rt = const_cast<RenderTexture&>(static_cast<const RenderTexture&>(*texture));
        RS_GL(glBindTexture(GL_TEXTURE_2D, targets.targetFor(rt).color));
        return;
    }
    const Image* image = texture->image().get();
    // An asset whose image is absent or too short draws white.
    if (!usable(image)) {
        RS_GL(glBindTexture(GL_TEXTURE_2D, white_));
        return;
    }
    bindImage(textures_[texture->id()], *image, texture->filter, texture->wrap);
}

void GlTextures::bindOverlayImage(const Image* image) {
    if (usable(image))
        bindImage(overlayImages_[image], *image, TextureFilter::Linear, TextureWrap::Clamp);
    else
        RS_GL(glBindTexture(GL_TEXTURE_2D, white_));
}

}  // namespace rs
