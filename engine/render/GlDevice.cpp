/*
 * Takes a frame from its passes to the window: beginFrame sizes the offscreen target, beginPass
 * binds and clears a framebuffer, drawMesh and drawOverlay draw, endFrame flushes, and present
 * copies the last frame to the window. Impl holds the current pass, its matrix and its serial,
 * which drawMesh reads, so a pass must begin before its meshes are drawn. The sky of a sky pass is
 * held back until a transparent mesh, an overlay, a read-back, the next pass or the end of the
 * frame asks for it.
 */
#include "engine/render/GlDevice.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/gl/GlCall.h"
#include "engine/render/gl/GlMeshes.h"
#include "engine/render/gl/GlOverlay.h"
#include "engine/render/gl/GlPrograms.h"
#include "engine/render/gl/GlReadbacks.h"
#include "engine/render/gl/GlSky.h"
#include "engine/render/gl/GlState.h"
#include "engine/render/gl/GlTargets.h"
#include "engine/render/gl/GlTextures.h"

namespace rs {

// One unit per kind of GL resource, each freeing its own; members go in reverse order.
struct GlDevice::Impl {
    GlState state;
    GlPrograms programs;
    GlMeshes meshes;
    GlTargets targets;
    GlTextures textures;
    GlReadbacks readbacks;
    GlOverlay overlay;
    GlSky sky;

    // The pass being drawn.
    RenderPass pass;
    // Already contains the vertical flip, so it is not plain projection * view.
    Mat4 viewProj{1.0f};
    uint64_t passSerial = 0;  // programs compare it to know whether they hold this pass's uniforms
    // A sky pass draws its sky once the opaque things are in, before anything blends over it.
    bool skyPending = false;

    // Clears the flag before drawing, so a sky pass gets its sky once however many callers ask.
    // The sky is given no target: it relies on the pass's framebuffer still being bound and on
    // `pass` still holding its colours.
    void drawPendingSky() {
        if (!skyPending) return;
        skyPending = false;
        sky.draw(pass.skyTop, pass.skyBottom, state);
    }

    // Null stands for the frame's own target.
    GlTarget& targetOf(const RenderTexture* target) {
        return target ? targets.targetFor(const_cast<RenderTexture&>(*target)) : const_cast<GlTarget&>(targets.lastFrame());
    }
};

GlDevice::GlDevice() : impl_(std::make_unique<Impl>()) {
    Mesh::trackReleases(true);
    Texture::trackReleases(true);
    RS_GL(glBindVertexArray(0));
    if (!impl_->overlay.ready() || !impl_->sky.ready()) log::error("the renderer's own shaders do not compile on this context");
}

GlDevice::~GlDevice() {
    // Needs the context still current, as dropping Impl frees the GL resources. Tracking stops
    // afterwards, when no copies are left for released ids to refer to.
    impl_.reset();
    Mesh::trackReleases(false);
    Texture::trackReleases(false);
}

std::string GlDevice::describe() const {
    auto str = [](GLenum e) {
        // glGetString returns null on an error, and a std::string must not be built from null.
        const auto* s = reinterpret_cast<const char*>(RS_GL(glGetString(e)));
        return std::string(s ? s : "?");
    };
    return str(GL_RENDERER) + ", " + str(GL_VERSION);
}

bool GlDevice::softwareRasterizer() const {
    const auto* r = reinterpret_cast<const char*>(RS_GL(glGetString(GL_RENDERER)));
    const std::string renderer = r ? r : "";
    // Searches for a substring because the renderer string holds more than the driver's name.
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
           renderer.find("swrast") != std::string::npos;
}

void GlDevice::beginFrame(int width, int height) {
    Impl& d = *impl_;
    stats_.reset();
    // A target needs at least one pixel each way: 0 x 720 becomes 1 x 720.
    width = std::max(width, 1);
    height = std::max(height, 1);
    d.targets.frame(width, height);
    frameWidth_ = width;
    frameHeight_ = height;
    d.state.forget();
    d.textures.beginFrame();
}

void GlDevice::beginPass(const RenderPass& pass) {
    Impl& d = *impl_;
    // Must come first: the sky left from the previous pass needs that pass's colours and
    // framebuffer, and both are replaced below.
    d.drawPendingSky();
    ++stats_.passes;
    // The new serial differs from the one stored in each program, which makes drawMesh send the
    // camera and light uniforms again on the program's first draw in this pass.
    ++d.passSerial;
    d.pass = pass;
    const GlTarget& t = d.targetOf(pass.target);
    if (pass.target) pass.target->drawnThisFrame = true;
    RS_GL(glBindFramebuffer(GL_FRAMEBUFFER, t.fbo));
    RS_GL(glViewport(0, 0, t.width, t.height));
    // glClear respects the scissor box, so one left on would limit the clears below.
    RS_GL(glDisable(GL_SCISSOR_TEST));
    // Targets store their top row first, so clip space is turned upside down on the way in;
    // that also reverses the winding, which keeps counter-clockwise as the front.
    const Mat4 flip = glm::scale(Mat4(1.0f), Vec3(1, -1, 1));
    // Applied right to left: view, projection, then the flip, which turns a clip y of 0.5 into
    // -0.5.
    d.viewProj = flip * pass.projection * pass.view;
    RS_GL(glFrontFace(GL_CCW));
    d.state.forget();  // a pass may follow drawing that bypassed the cache (the developer tools)
    d.state.setDepthWrite(true);  // clears honour the depth mask
    switch (pass.clear) {
        case RenderPass::Clear::Color:
            RS_GL(glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a));
            RS_GL(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
            break;
        case RenderPass::Clear::Sky:
            RS_GL(glClearColor(pass.skyBottom.r, pass.skyBottom.g, pass.skyBottom.b, pass.skyBottom.a));
            RS_GL(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
            d.skyPending = true;
            // Without a depth buffer nothing would keep the sky off what is drawn first: it goes first.
            if (!t.depth) d.drawPendingSky();
            break;
        case RenderPass::Clear::DepthOnly:
            // Keeps the colours, so this pass draws over the existing picture without being hidden
            // by its depths.
            RS_GL(glClear(GL_DEPTH_BUFFER_BIT));
            break;
        case RenderPass::Clear::Nothing:
            break;
    }
}

// Sends uniforms at three rates: the model matrix when it differs from the program's last one, the
// pass values once per program and pass, and plain material values when they change.
void GlDevice::drawMesh(const Mesh& mesh, int submesh, const Material& material, const Mat4& model) {
    Impl& d = *impl_;
    const Mesh::Submesh range = mesh.submesh(submesh);
    // Leaves before any GL work, so an empty mesh neither triggers the pending sky nor counts in
    // the stats.
    if (range.indexCount == 0 || mesh.vertices.empty()) return;
    const Shader& shader = *material.shader();
    if (material.renderQueue() >= kTransparentQueue) d.drawPendingSky();
    // resolve() also looks at globals and shader defaults, so a texture set there counts too. For
    // a shader without an untextured form mainTex stays null, and the flag passed below is true.
    const ShaderValue* mainTex = shader.hasUntexturedForm() ? material.resolve(Material::mainTexId()) : nullptr;
    GlPrograms::Program& p = d.programs.programFor(shader, d.state, !mainTex || !mainTex->texture);

    if (p.failed) return;
    d.state.useProgram(p.program);
    // A program keeps its uniform values between draws, so submeshes drawn in a row with one
    // program and matrix share an upload. hasModel covers the first draw, before sentModel means
    // anything.
    if (!p.hasModel || p.sentModel != model) {
        p.sentModel = model;
        p.hasModel = true;
        RS_GL(glUniformMatrix4fv(p.model, 1, GL_FALSE, &model[0][0]));
        if (p.normalMatrix >= 0) {
            // The inverse transpose keeps normals perpendicular under uneven scale: with scale (2,
            // 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the
            // stretched edge (2, -1, 0).
            const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
            RS_GL(glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, &n[0][0]));
        }
    }
    if (p.pass != d.passSerial) {
        p.pass = d.passSerial;
        RS_GL(glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &d.viewProj[0][0]));
        if (p.cameraPos >= 0) RS_GL(glUniform3fv(p.cameraPos, 1, &d.pass.cameraPosition[0]));
        if (p.lightDir >= 0) RS_GL(glUniform3fv(p.lightDir, 1, &d.pass.lightDirection[0]));
        if (p.lightColor >= 0) RS_GL(glUniform3fv(p.lightColor, 1, &d.pass.lightColor[0]));
        if (p.ambient >= 0) RS_GL(glUniform3fv(p.ambient, 1, &d.pass.ambient[0]));
        if (p.time >= 0) RS_GL(glUniform1f(p.time, d.pass.time));
    }
    for (GlPrograms::PropertyUniform& u : p.properties) {
        const ShaderValue* v = material.resolve(u.property);
        if (u.type == GL_SAMPLER_2D) {
            // Bound on every draw: texture units belong to the context, not the program, so a
            // per-program record like u.sent could not tell what a unit holds.
            RS_GL(glActiveTexture(GL_TEXTURE0 + u.unit));
            d.textures.bind(v ? v->texture.get() : nullptr, d.targets);
            continue;
        }
        if (u.type == GL_FLOAT_MAT4) {
            // An unset matrix is identity, while other unset values are zero. Matrices are sent on
            // every draw, without the comparison used below.
            const Mat4 m = v && v->matrix ? *v->matrix : Mat4(1.0f);
            RS_GL(glUniformMatrix4fv(u.location, 1, GL_FALSE, &m[0][0]));
            continue;
        }
        const Vec4 value = v ? v->value : Vec4(0.0f);
        if (u.hasSent && u.sent == value) continue;
        u.sent = value;
        u.hasSent = true;
        switch (u.type) {
            case GL_FLOAT: RS_GL(glUniform1f(u.location, value.x)); break;
            case GL_FLOAT_VEC2: RS_GL(glUniform2fv(u.location, 1, &value[0])); break;
            case GL_FLOAT_VEC3: RS_GL(glUniform3fv(u.location, 1, &value[0])); break;
            case GL_FLOAT_VEC4: RS_GL(glUniform4fv(u.location, 1, &value[0])); break;
            // Integers are stored as floats and cut towards zero here: 2.9 gives 2.
            case GL_INT: RS_GL(glUniform1i(u.location, static_cast<GLint>(value.x))); break;
            default: break;
        }
    }
    RS_GL(glActiveTexture(GL_TEXTURE0));
    d.state.setBlend(shader.blend);
    d.state.setCull(shader.cull);
    d.state.setDepth(shader.depthTest, shader.depthWrite);
    d.meshes.vertexArrayFor(mesh);
    // With an index buffer bound, the last argument is an offset in bytes: firstIndex 6 gives 6 *
    // 4 = 24.
    RS_GL(glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(range.firstIndex) * sizeof(uint32_t))));
    ++stats_.draws;
    stats_.triangles += static_cast<int>(range.indexCount / 3);
}

void GlDevice::drawOverlay(const DrawList2D& list, float scale) {
    Impl& d = *impl_;
    // The overlay goes onto the frame's own target, whatever the pass drew into, so the pass's sky
    // is finished first.
    d.drawPendingSky();
    d.overlay.draw(list, scale, d.targets.lastFrame(), d.state, d.textures);
    stats_.quads2D += static_cast<int>(list.quads.size());
}

void GlDevice::endFrame() {
    impl_->drawPendingSky();
    // The index buffer binding is part of the bound vertex array, so leaving a mesh's array bound
    // would let a later buffer bind change it.
    RS_GL(glBindVertexArray(0));
    RS_GL(glFlush());
}

bool GlDevice::readPixels(const RenderTexture* target, Image& out) {
    // Without this, a read-back in the middle of a sky pass would miss the sky.
    impl_->drawPendingSky();
    return GlReadbacks::readNow(impl_->targetOf(target), out);
}

std::shared_ptr<ReadbackRequest> GlDevice::requestReadback(const RenderTexture& target) {
    impl_->drawPendingSky();
    return impl_->readbacks.request(impl_->targetOf(&target));
}

void GlDevice::pollReadbacks() { impl_->readbacks.poll(); }

void GlDevice::release(const std::vector<uint64_t>& meshIds, const std::vector<uint64_t>& textureIds) {
    Impl& d = *impl_;
    d.meshes.release(meshIds);
    d.textures.release(textureIds);
    // Render textures share the texture ids, and their framebuffers are kept in targets.
    d.targets.release(textureIds);
}

Vec4 GlDevice::letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return Vec4(0.0f);
    // The smaller ratio fits both ways. A 1280 x 720 frame in a 1000 x 1000 window gets min(0.78,
    // 1.39) = 0.78125, so the box is (0, 218.75, 1000, 562.5).
    const float scale = std::min(static_cast<float>(windowWidth) / frameWidth, static_cast<float>(windowHeight) / frameHeight);
    const float w = frameWidth * scale, h = frameHeight * scale;
    return {(windowWidth - w) * 0.5f, (windowHeight - h) * 0.5f, w, h};
}

void GlDevice::present(int windowWidth, int windowHeight) {
    const GlTarget& frame = impl_->targets.lastFrame();
    // With no frame there is nothing to copy, and framebuffer 0 would name the window itself.
    if (!frame.fbo) return;
    const Vec4 box = letterbox(frame.width, frame.height, windowWidth, windowHeight);
    RS_GL(glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0));
    // The scissor test would cut both the clear, which blackens the bars, and the blit.
    RS_GL(glDisable(GL_SCISSOR_TEST));
    RS_GL(glViewport(0, 0, windowWidth, windowHeight));
    RS_GL(glClearColor(0, 0, 0, 1));
    RS_GL(glClear(GL_COLOR_BUFFER_BIT));
    RS_GL(glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.fbo));
    // The window's rows run bottom to top, the frame's top to bottom: swap the y ends.
    const GLint x0 = static_cast<GLint>(box.x), x1 = static_cast<GLint>(box.x + box.z);
    // GL counts y from the bottom. For the box (0, 218.75, 1000, 562.5) in a window 1000 high,
    // yTop is 1000 - 218 = 782 and yBottom is 1000 - 781 = 219; each end is cut separately, so 563
    // rows are covered.
    const GLint yTop = windowHeight - static_cast<GLint>(box.y), yBottom = windowHeight - static_cast<GLint>(box.y + box.w);
    // A frame drawn at the shown size is copied pixel for pixel, which needs no filtering.
    const bool sameSize = x1 - x0 == frame.width && yTop - yBottom == frame.height;
    RS_GL(glBlitFramebuffer(0, 0, frame.width, frame.height, x0, yTop, x1, yBottom, GL_COLOR_BUFFER_BIT,
                            sameSize ? GL_NEAREST : GL_LINEAR));
    RS_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
}

}  // namespace rs
