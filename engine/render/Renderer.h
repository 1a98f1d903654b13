#pragma once
// engine/render: meshes and primitives, shaders and materials with global values, textures and
// render textures, cameras, lights, mesh/trail/particle renderers, and the Renderer that draws
// them. Backends: GlDevice (GL ES 3.0 through Mesa, in a window or offscreen; its resources live
// in engine/render/gl) and NullDevice (headless, counts draws). Frame stage: Render, after the
// interface fills the overlay at PreRender.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderDevice.h"

namespace rs {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;

// Drawn with the device's own API over the finished frame, after the interface overlay, on drawn
// frames only (developer panels). The frame's target is bound; `width` x `height` is its size.
class ScreenPass {
public:
    virtual ~ScreenPass() = default;
    virtual void drawOver(int width, int height) = 0;
};

// Draws the frame at FrameStage::Render: every enabled camera in increasing depth (opaque
// things front to back, then transparent ones back to front), then the screen-space overlay
// that other systems fill during FrameStage::PreRender. Without a device set it uses the null
// device, so headless runs count draws and make no pictures.
class Renderer : public EngineSystem {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;

    void setDevice(std::unique_ptr<RenderDevice> device);
    RenderDevice& device() { return *device_; }

    // Drawn over the frame after the cameras, then cleared. Pixels of the device screen.
    DrawList2D& overlay() { return overlay_; }
    void addScreenPass(ScreenPass* pass) { screenPasses_.push_back(pass); }
    void removeScreenPass(ScreenPass* pass) { std::erase(screenPasses_, pass); }

    Vec4 ambientColor{0.42f, 0.45f, 0.52f, 1.0f};
    // Drawing off skips whole frames, collecting nothing; trails still record their paths and the
    // overlay is still cleared, so turning drawing back on shows the same picture.
    bool enabled = true;
    // A run that keeps only some frames (offscreen screenshots) draws a frame only when someone
    // asked for it before FrameStage::PreRender; the rest are skipped as with drawing off.
    bool drawOnlyWhenAsked = false;
    void askForFrame() { frameAsked_ = true; }
    // Whether the current frame will be drawn (settled once FrameStage::PreRender begins).
    bool drawsThisFrame() const { return enabled && (!drawOnlyWhenAsked || frameAsked_); }
    long long framesDrawn() const { return framesDrawn_; }

    static constexpr float kMinRenderScale = 0.05f;
    static constexpr float kMaxRenderScale = 4.0f;
    // The frame is drawn at the screen size times this (a phone-sized frame can be drawn smaller).
    // A scale outside [kMinRenderScale, kMaxRenderScale] is a caller's mistake.
    void setRenderScale(float scale);
    float renderScale() const { return renderScale_; }
    int renderWidth() const;
    int renderHeight() const;

    // One drawn item of a camera's pass, in the order it is submitted.
    struct DrawItem {
        const Mesh* mesh;
        int submesh;
        const Material* material;
        Mat4 model;
        int queue;
        float depth;  // along the camera's view direction: opaque to the far side of the bounds, else the middle
    };
    // What `camera` would draw this frame, sorted for submission.
    std::vector<DrawItem> collect(const Camera& camera);

    // Draws straight into a render texture with the given view and projection, outside any
    // camera (stamping into a mask, say). Identity matrices make the model space clip space.
    void drawMeshNow(const std::shared_ptr<RenderTexture>& target, const Mesh& mesh, const Material& material,
                     const Mat4& model = Mat4(1.0f), int submesh = 0, const Mat4& view = Mat4(1.0f),
                     const Mat4& projection = Mat4(1.0f));
    // Inside a camera's onPostRender: draws into that camera's pass, with its view and projection.
    void drawInPass(const Mesh& mesh, const Material& material, const Mat4& model = Mat4(1.0f), int submesh = 0) {
        device_->drawMesh(mesh, submesh, material, model);
    }
    // Fills a render texture with one colour.
    void clear(const std::shared_ptr<RenderTexture>& target, const Vec4& color);
    bool readPixels(const RenderTexture& target, Image& out) { return device_->readPixels(&target, out); }
    std::shared_ptr<ReadbackRequest> requestReadback(const RenderTexture& target) { return device_->requestReadback(target); }
    // The last frame's picture, rows top to bottom.
    bool readFrame(Image& out) { return device_->readPixels(nullptr, out); }

    void onStage(FrameStage stage) override;
    // The whole frame; onStage(Render) calls it.
    void render();

    // Registration, by the components themselves while they are enabled.
    void addCamera(Camera* c) { cameras_.push_back(c); }
    void removeCamera(Camera* c) { std::erase(cameras_, c); }
    void addLight(Light* l) { lights_.push_back(l); }
    void removeLight(Light* l) { std::erase(lights_, l); }
    void addMeshRenderer(MeshRenderer* r) { meshRenderers_.push_back(r); }
    void removeMeshRenderer(MeshRenderer* r) { std::erase(meshRenderers_, r); }
    void addTrail(TrailRenderer* t) { trails_.push_back(t); }
    void removeTrail(TrailRenderer* t) { std::erase(trails_, t); }
    void addParticles(ParticleSystem* p) { particles_.push_back(p); }
    void removeParticles(ParticleSystem* p) { std::erase(particles_, p); }
    const std::vector<Camera*>& cameras() const { return cameras_; }

private:
    RenderPass passFor(const Camera& camera) const;
    void drawCamera(Camera& camera);
    void markDrawn(const std::shared_ptr<RenderTexture>& target);
    void refreshCopies();

    Engine& engine_;
    std::unique_ptr<RenderDevice> device_;
    DrawList2D overlay_;
    std::vector<ScreenPass*> screenPasses_;
    float renderScale_ = 1.0f;
    bool frameAsked_ = false;
    long long framesDrawn_ = 0;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<TrailRenderer*> trails_;
    std::vector<ParticleSystem*> particles_;
    std::vector<std::weak_ptr<RenderTexture>> drawnTargets_;
};

}  // namespace rs
