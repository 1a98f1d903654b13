/*
 * Draws a full-screen grid with the "RaymarchClouds" material after the camera has rendered, as
 * long as isRend is set. Each grid vertex carries a corner number in its z, and the CamFrustum
 * matrix holds the four view corners in that same numbering, so the two must change together. The
 * mesh and material are built once in awake, while the camera's matrices are written again every
 * frame.
 */
#include "game/devtools/RaymarchCam.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

// 0 is top left, 1 top right, 2 bottom left and 3 bottom right, the order FrustumCorners returns.
// Points on a middle line count as top or left.
int RaymarchCam::CornerIndex(const rs::Vec3& p) { return (p.y < 0 ? 2 : 0) + (p.x > 0 ? 1 : 0); }

void RaymarchCam::TagCorners(rs::Mesh& quad) {
    // From here on z is a label, not a depth. Inner vertices get the number of the quarter they
    // lie in.
    for (rs::Vertex& v : quad.vertices) v.position.z = static_cast<float>(CornerIndex(v.position));
    quad.touch();
}

std::array<rs::Vec3, 4> RaymarchCam::FrustumCorners(const rs::Camera& camera) {
    // Half the view's height at distance 1: a field of view of 90 degrees gives 1, and an aspect
    // of 2 then makes `right` 2.
    const float up = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    const float right = up * camera.aspect();
    // The camera looks along +Z with +Y up and +X right.
    return {rs::Vec3(-right, up, 1), rs::Vec3(right, up, 1), rs::Vec3(-right, -up, 1), rs::Vec3(right, -up, 1)};
}

rs::Mat4 RaymarchCam::FrustumMatrix(const rs::Camera& camera) {
    rs::Mat4 m(0.0f);
    const auto corners = FrustumCorners(camera);
    // The zero in w marks these as directions, so a transform turns them without moving them.
    for (int i = 0; i < 4; ++i) m[i] = rs::Vec4(corners[static_cast<size_t>(i)], 0.0f);
    return m;
}

// The full-screen quad in clip space, cut into cells so the march can run per vertex; uv runs
// from the top-left corner.
std::shared_ptr<rs::Mesh> RaymarchCam::screenGrid() {
    auto mesh = std::make_shared<rs::Mesh>();
    for (int y = 0; y <= kGridRows; ++y)
        for (int x = 0; x <= kGridColumns; ++x) {
            rs::Vertex v;
            v.uv = {static_cast<float>(x) / kGridColumns, static_cast<float>(y) / kGridRows};
            // uv runs down and clip space runs up, so uv (0, 0) becomes (-1, 1).
            v.position = {v.uv.x * 2.0f - 1.0f, 1.0f - v.uv.y * 2.0f, 0.0f};
            mesh->vertices.push_back(v);
        }
    // A row has one more vertex than it has cells, hence the + 1 in the stride.
    const auto at = [](int x, int y) { return static_cast<uint32_t>(y * (kGridColumns + 1) + x); };
    for (int y = 0; y < kGridRows; ++y)
        for (int x = 0; x < kGridColumns; ++x)
            mesh->indices.insert(mesh->indices.end(),
                                 {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    mesh->touch();
    return mesh;
}

void RaymarchCam::awake() {
    ins = rs::Ref<RaymarchCam>(this);
    cam = rs::Ref<rs::Camera>(gameObject().getComponent<rs::Camera>());
    meshFilter = screenGrid();
    TagCorners(*meshFilter);
    raymarchMat = std::make_shared<rs::Material>(rs::Shader::find("RaymarchClouds"));
    if (rs::Camera* c = cam.get())
        subscription_ = c->onPostRender.subscribe([self = rs::Ref<RaymarchCam>(this)](rs::Camera& camera) {
            // The callback holds a Ref, not a bare pointer, so it can tell when this component is
            // gone.
            if (self) self->endOfCamera(camera);
        });
}

void RaymarchCam::onDestroy() {
    if (rs::Camera* c = cam.get()) c->onPostRender.unsubscribe(subscription_);
}

void RaymarchCam::feed() {
    const rs::Camera* c = cam.get();
    if (!c || !raymarchMat) return;
    raymarchMat->setMatrix("CamFrustum", FrustumMatrix(*c));
    raymarchMat->setMatrix("C2WMatrix", c->transform().localToWorldMatrix());
}

void RaymarchCam::lateUpdate() {
    // While the clouds are on, endOfCamera feeds the material itself, right before drawing.
    if (!isRend) feed();
}

void RaymarchCam::SetClouds(bool on) {
    isRend = on;
    const rs::Camera* c = cam.get();
    if (!on || !c || !raymarchMat) return;
    // Taken once, when the clouds are switched on: the layer then stays at that height even if the
    // camera rises or sinks.
    const float top = c->transform().position().y - kCloudTopBelow;
    raymarchMat->setFloat("_CloudTop", top);
    raymarchMat->setFloat("_CloudBase", top - kCloudDepth);
}

void RaymarchCam::endOfCamera(rs::Camera& camera) {
    if (!isRend || !meshFilter || !raymarchMat) return;
    feed();
    rs::log::info("CAMMM");
    camera.engine().system<rs::Renderer>().drawInPass(*meshFilter, *raymarchMat);
}
