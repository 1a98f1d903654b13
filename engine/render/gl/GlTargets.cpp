/*
 * Keeps framebuffers whose storage follows the size asked for. Both frame and targetFor compare
 * the wanted size with the stored one and call setStorage only on a difference, so an unchanged
 * size costs no allocation. targetFor also moves a waiting image into the colour texture before
 * handing the target out.
 */
#include "engine/render/gl/GlTargets.h"

#include <string>

#include "engine/core/Log.h"

namespace rs {

GlTargets::~GlTargets() {
    for (auto& [id, t] : targets_) free(t);
    free(frame_);
}

// GL names are made once and kept; a resize gives the same names new storage, so the old contents
// are lost but the names stay valid. The target's framebuffer and colour texture are left bound.
void GlTargets::setStorage(GlTarget& t, int width, int height, bool depth) {
    if (!t.fbo) RS_GL(glGenFramebuffers(1, &t.fbo));
    if (!t.color) RS_GL(glGenTextures(1, &t.color));
    RS_GL(glBindTexture(GL_TEXTURE_2D, t.color));
    RS_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    RS_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    RS_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    RS_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    RS_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    RS_GL(glBindFramebuffer(GL_FRAMEBUFFER, t.fbo));
    RS_GL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0));
    if (depth) {
        if (!t.depth) RS_GL(glGenRenderbuffers(1, &t.depth));
        RS_GL(glBindRenderbuffer(GL_RENDERBUFFER, t.depth));
        RS_GL(glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height));
        RS_GL(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth));
    }
    // An incomplete target is logged but still gets its size below, so the same size is not set up
    // and reported again on each call.
    if (RS_GL(glCheckFramebufferStatus(GL_FRAMEBUFFER)) != GL_FRAMEBUFFER_COMPLETE)
        log::error("render target " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
    t.width = width;
    t.height = height;
}

void GlTargets::free(GlTarget& t) {
    if (t.fbo) RS_GL(glDeleteFramebuffers(1, &t.fbo));
    if (t.color) RS_GL(glDeleteTextures(1, &t.color));
    if (t.depth) RS_GL(glDeleteRenderbuffers(1, &t.depth));
    // Zeroed names keep a second free from deleting anything.
    t = GlTarget();
}

GlTarget& GlTargets::frame(int width, int height) {
    if (frame_.width != width || frame_.height != height) setStorage(frame_, width, height, true);
    return frame_;
}

GlTarget& GlTargets::targetFor(RenderTexture& texture) {
    // A new id gets an empty 0 by 0 target, whose size differs from the texture's and so leads to
    // its first storage.
    GlTarget& t = targets_[texture.id()];
    if (t.width != texture.width() || t.height != texture.height())
        setStorage(t, texture.width(), texture.height(), texture.hasDepth());
    if (const Image* up = texture.pendingUpload()) {
        if (up->width == texture.width() && up->height == texture.height()) {
            // setStorage may not have run in this call, so the texture is bound here.
            RS_GL(glBindTexture(GL_TEXTURE_2D, t.color));
            RS_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
            RS_GL(glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, up->width, up->height, GL_RGBA, GL_UNSIGNED_BYTE, up->pixels.data()));
        } else {
            log::warning("render texture upload of the wrong size ignored");
        }
        // Cleared even when the size was wrong, so one bad upload warns once.
        texture.clearPendingUpload();
    }
    return t;
}

void GlTargets::release(const std::vector<uint64_t>& textureIds) {
    for (uint64_t id : textureIds) {
        auto it = targets_.find(id);
        // Ids that never had a target are passed over.
        if (it == targets_.end()) continue;
        free(it->second);
        targets_.erase(it);
    }
}

}  // namespace rs
