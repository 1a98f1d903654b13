/*
 * Copies the pixels of a target into an Image, either at once or over several frames. A request
 * starts the copy into a pixel buffer and puts a fence behind it; poll later asks each fence, maps
 * the buffers that are done and finishes or fails the request. Each pending entry owns its buffer
 * and fence until free deletes them.
 */
#include "engine/render/gl/GlReadbacks.h"

#include <cstring>

namespace rs {

GlReadbacks::~GlReadbacks() {
    for (Pending& p : pending_) {
        free(p);
        p.request->fail();
    }
}

void GlReadbacks::free(Pending& p) {
    RS_GL(glDeleteSync(p.fence));
    RS_GL(glDeleteBuffers(1, &p.pbo));
}

bool GlReadbacks::readNow(const GlTarget& target, Image& out) {
    if (!target.fbo) return false;
    RS_GL(glBindFramebuffer(GL_FRAMEBUFFER, target.fbo));
    if (RS_GL(glCheckFramebufferStatus(GL_FRAMEBUFFER)) != GL_FRAMEBUFFER_COMPLETE) return false;
    out = Image(target.width, target.height);
    RS_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    RS_GL(glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data()));
    out.touch();
    return true;
}

std::shared_ptr<ReadbackRequest> GlReadbacks::request(const GlTarget& target) {
    auto request = std::make_shared<ReadbackRequest>();
    Pending p{request, 0, nullptr, target.width, target.height};
    RS_GL(glGenBuffers(1, &p.pbo));
    RS_GL(glBindBuffer(GL_PIXEL_PACK_BUFFER, p.pbo));
    RS_GL(glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(target.width) * target.height * 4, nullptr,
                 GL_STREAM_READ));
    RS_GL(glBindFramebuffer(GL_FRAMEBUFFER, target.fbo));
    RS_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    // With a pack buffer bound, the null pointer means offset 0 in that buffer, so the call need
    // not wait for the pixels.
    RS_GL(glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    // Left bound, the buffer would make readNow's pointer count as an offset into it.
    RS_GL(glBindBuffer(GL_PIXEL_PACK_BUFFER, 0));
    p.fence = RS_GL(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    // poll waits without the flush flag, so the fence must be sent to the device here or it might
    // never signal.
    RS_GL(glFlush());
    pending_.push_back(p);
    return request;
}

void GlReadbacks::poll() {
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A timeout of 0 only asks for the state and does not block.
        const GLenum state = RS_GL(glClientWaitSync(it->fence, 0, 0));
        if (state == GL_TIMEOUT_EXPIRED) {
            ++it;
            continue;
        }
        if (state == GL_WAIT_FAILED) {
            it->request->fail();
        } else {
            RS_GL(glBindBuffer(GL_PIXEL_PACK_BUFFER, it->pbo));
            // Four bytes a pixel: 640 by 480 gives 1,228,800.
            const size_t bytes = static_cast<size_t>(it->width) * it->height * 4;
            const void* mapped = RS_GL(glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes), GL_MAP_READ_BIT));
            if (mapped) {
                Image image(it->width, it->height);
                std::memcpy(image.pixels.data(), mapped, bytes);
                RS_GL(glUnmapBuffer(GL_PIXEL_PACK_BUFFER));
                image.touch();
                it->request->finish(std::move(image));
            } else {
                it->request->fail();
            }
            RS_GL(glBindBuffer(GL_PIXEL_PACK_BUFFER, 0));
        }
        free(*it);
        it = pending_.erase(it);
    }
}

}  // namespace rs
