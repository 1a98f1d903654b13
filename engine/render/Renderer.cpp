/*
 * Turns the registered cameras, mesh renderers, trails and particle systems into device calls.
 * render() passes on released ids and samples trails even on skipped frames; a drawn frame then
 * runs the cameras in depth order, the overlay, the screen passes and the read-back of kept
 * copies. For each camera, passFor() fills the pass settings and collect() culls and sorts the
 * items that drawCamera() submits. drawMeshNow() and clear() open passes of their own and share
 * the list of drawn targets with that path.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cassert>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace rs {
namespace {

// Six planes with inward normals, built from sums of the matrix rows: clip space keeps x >= -w, so
// r3 + r0 is the left plane.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        // glm indexes by column first, so a row gathers element i of all four columns.
        auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) {
            // Unit normals make plane distances comparable with the radius in sees(); a zero
            // normal is kept as it is to avoid dividing by zero.
            const float len = glm::length(Vec3(raw[i]));
            planes[i] = len > 0 ? raw[i] / len : raw[i];
        }
    }
    // Rejects a sphere only when it lies wholly behind one plane: with radius 2, a centre 1.5
    // behind still passes. Spheres just outside a frustum corner may pass too, which costs a draw
    // but loses nothing visible.
    bool sees(const Vec3& centre, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
        return true;
    }
};

// Length of the longest basis column, so a bounding radius grows with the largest axis: scales 1,
// 3 and 2 give 3.
float maxScale(const Mat4& m) {
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace

Renderer::Renderer(Engine& engine) : engine_(engine), device_(std::make_unique<NullDevice>()) {}

Renderer::~Renderer() = default;

void Renderer::setDevice(std::unique_ptr<RenderDevice> device) {
    // Null brings the null device back, so the other methods can use device_ unchecked.
    device_ = device ? std::move(device) : std::make_unique<NullDevice>();
}

void Renderer::setRenderScale(float scale) {
    // Where assertions are compiled out, the next line clamps instead: 5 becomes 4, and 0 becomes
    // 0.05.
    assert(scale >= kMinRenderScale && scale <= kMaxRenderScale && "render scale out of range");
    renderScale_ = scale >= kMinRenderScale ? std::min(scale, kMaxRenderScale) : kMinRenderScale;  // NaN too
}

int Renderer::renderWidth() const {
    // Rounds to the nearest pixel, at least 1: a width of 101 at scale 0.5 is 50.5 and gives 51.
    return std::max(1, static_cast<int>(std::lround(engine_.system<Screen>().width() * renderScale_)));
}

int Renderer::renderHeight() const {
    return std::max(1, static_cast<int>(std::lround(engine_.system<Screen>().height() * renderScale_)));
}

void Renderer::onStage(FrameStage stage) {
    if (stage == FrameStage::Render) render();
}

RenderPass Renderer::passFor(const Camera& camera) const {
    RenderPass pass;
    pass.target = camera.targetTexture.get();
    pass.clear = camera.clearFlags;
    pass.clearColor = camera.backgroundColor;
    pass.skyTop = camera.skyTop;
    pass.skyBottom = camera.skyBottom;
    pass.view = camera.viewMatrix();
    pass.projection = camera.projectionMatrix();
    pass.cameraPosition = camera.transform().position();
    pass.ambient = Vec3(ambientColor);
    pass.time = static_cast<float>(engine_.time().time);
    // Only the light registered first counts; with none, lightColor stays zero and ambient is
    // left.
    if (!lights_.empty()) {
        const Light& sun = *lights_.front();
        pass.lightDirection = sun.transform().forward();
        pass.lightColor = Vec3(sun.color) * sun.intensity;
    }
    return pass;
}

std::vector<Renderer::DrawItem> Renderer::collect(const Camera& camera) {
    // Projection times view gives planes in world space, so add() moves the bounds there before
    // testing.
    const Frustum frustum(camera.projectionMatrix() * camera.viewMatrix());
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    std::vector<DrawItem> items;
    auto add = [&](const Mesh& mesh, const Material& material, int submesh, const Mat4& model) {
        const Vec3 centre = Vec3(model * Vec4(mesh.boundsCenter(), 1.0f));
        const float radius = mesh.boundsRadius() * maxScale(model);
        if (!frustum.sees(centre, radius)) return;
        const int queue = material.renderQueue();
        // Opaque things sort by the far side of their bounds: a wide ground whose middle is near
        // the camera would otherwise go first and be shaded under the road drawn over it.
        const float depth = glm::dot(centre - eye, forward) + (queue < kTransparentQueue ? radius : 0.0f);
        // The item holds plain pointers, so mesh and material must outlive the list.
        items.push_back({&mesh, submesh, &material, model, queue, depth});
    };
    for (MeshRenderer* r : meshRenderers_) {
        if (!r->mesh || !camera.seesLayer(r->gameObject().layer())) continue;
        const Mat4& model = r->transform().localToWorldMatrix();
        // The smaller count wins: 3 submeshes with 2 materials give at most 2 items.
        const int submeshes = std::min(r->mesh->submeshCount(), r->materialCount());
        for (int s = 0; s < submeshes; ++s)
            if (const Material* m = r->sharedMaterial(s).get()) add(*r->mesh, *m, s, model);
    }
    for (TrailRenderer* t : trails_) {
        if (!t->material || !camera.seesLayer(t->gameObject().layer())) continue;
        // Built anew for each camera from its eye position; the identity model means the vertices
        // are used as world positions.
        if (const Mesh* mesh = t->buildMesh(eye)) add(*mesh, *t->material, 0, Mat4(1.0f));
    }
    const Vec3 right = camera.transform().right(), up = camera.transform().up();
    for (ParticleSystem* p : particles_) {
        if (!p->material || !camera.seesLayer(p->gameObject().layer())) continue;
        if (const Mesh* mesh = p->buildMesh(right, up)) add(*mesh, *p->material, 0, Mat4(1.0f));
    }
    // Opaque front to back (hidden pixels are never shaded), transparent back to front.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        // Past this line both items share a queue, so testing a.queue settles the direction for
        // both. Full ties keep collection order: meshes, trails, particles.
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.queue < kTransparentQueue ? a.depth < b.depth : a.depth > b.depth;
    });
    return items;
}

void Renderer::drawCamera(Camera& camera) {
    device_->beginPass(passFor(camera));
    for (const DrawItem& item : collect(camera)) device_->drawMesh(*item.mesh, item.submesh, *item.material, item.model);
    // Raised while this camera's pass is still current, which is what lets drawInPass() add to it.
    camera.onPostRender.raise(camera);
    markDrawn(camera.targetTexture);
}

void Renderer::drawMeshNow(const std::shared_ptr<RenderTexture>& target, const Mesh& mesh, const Material& material,
                           const Mat4& model, int submesh, const Mat4& view, const Mat4& projection) {
    // A null target in a pass means the frame's own target, so it must not get through.
    if (!target) return;
    RenderPass pass;
    pass.target = target.get();
    // Keeps what the target holds, so successive calls build up on it.
    pass.clear = RenderPass::Clear::Nothing;
    pass.view = view;
    pass.projection = projection;
    pass.ambient = Vec3(ambientColor);
    pass.time = static_cast<float>(engine_.time().time);
    device_->beginPass(pass);
    device_->drawMesh(mesh, submesh, material, model);
    markDrawn(target);
}

void Renderer::clear(const std::shared_ptr<RenderTexture>& target, const Vec4& color) {
    if (!target) return;
    RenderPass pass;
    pass.target = target.get();
    pass.clear = RenderPass::Clear::Color;
    pass.clearColor = color;
    device_->beginPass(pass);
    markDrawn(target);
}

void Renderer::markDrawn(const std::shared_ptr<RenderTexture>& target) {
    if (!target || !target->keepCopy) return;
    // A target drawn by several passes is listed once, and so read back once.
    for (const auto& w : drawnTargets_)
        if (w.lock() == target) return;
    drawnTargets_.push_back(target);
}

// Targets marked during skipped frames wait here until the next drawn one. The weak pointers let a
// target die meanwhile; it is then passed over.
void Renderer::refreshCopies() {
    for (const auto& w : drawnTargets_)
        if (auto rt = w.lock()) device_->readPixels(rt.get(), rt->copy());
    drawnTargets_.clear();
}

void Renderer::render() {
    // Comes before the skip test so that ids don't pile up while drawing is off.
    device_->release(Mesh::takeReleased(), Texture::takeReleased());
    for (TrailRenderer* t : trails_) t->sample(engine_.time().time);
    const bool draw = drawsThisFrame();
    // Cleared only after drawsThisFrame() has read it, so one request yields one frame.
    frameAsked_ = false;
    if (!draw) {
        overlay_.clear();
        return;
    }
    ++framesDrawn_;
    device_->pollReadbacks();
    device_->beginFrame(renderWidth(), renderHeight());

    // Sorting a copy leaves cameras_ in registration order, which also decides between equal
    // depths.
    std::vector<Camera*> order = cameras_;
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    const bool screenCamera = std::any_of(order.begin(), order.end(), [](const Camera* c) { return !c->targetTexture; });
    // Without a camera on the frame's own target, this black pass gives the overlay a cleared
    // background.
    if (!screenCamera) {
        RenderPass blank;
        blank.clearColor = Vec4(0, 0, 0, 1);
        device_->beginPass(blank);
    }
    for (Camera* c : order) drawCamera(*c);
    // At scale 0.5, overlay pixel 200 lands on target pixel 100.
    device_->drawOverlay(overlay_, renderScale_);
    overlay_.clear();
    for (ScreenPass* pass : screenPasses_) pass->drawOver(renderWidth(), renderHeight());
    device_->endFrame();
    // Runs last so that copies hold what the final pass left.
    refreshCopies();
}

}  // namespace rs
