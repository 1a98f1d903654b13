/*
 * Converts points between the world and the pixels of the camera's target, a render texture or the
 * device screen, and registers the camera with the renderer while enabled. World to screen goes
 * through the matrices, but the way back undoes the lens by hand, so a change to either projection
 * must be made in both.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"

namespace rs {

void Camera::onEnable() { engine().system<Renderer>().addCamera(this); }

void Camera::onDisable() {
    if (Renderer* r = engine().findSystem<Renderer>()) r->removeCamera(this);
}

int Camera::pixelWidth() const {
    if (targetTexture) return targetTexture->width();
    return engine().system<Screen>().width();
}

int Camera::pixelHeight() const {
    if (targetTexture) return targetTexture->height();
    return engine().system<Screen>().height();
}

float Camera::aspect() const {
    const int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Scale is left out, so a scaled transform does not distort the view.
    return glm::inverse(glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation()));
}

Mat4 Camera::projectionMatrix() const {
    if (projection == Projection::Orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
    const Vec4 clip = projectionMatrix() * viewMatrix() * Vec4(world, 1.0f);
    // Keeps the divide finite for a point level with the eye; behind it w stays negative and x, y
    // come out mirrored, so check z.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    const float z = glm::dot(world - transform().position(), transform().forward());
    // Clip y points up and screen y down, hence the flip: ndc y 1 gives 0.
    return {(ndc.x + 1.0f) * 0.5f, (1.0f - ndc.y) * 0.5f, z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 v = worldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const float nx = screen.x / pixelWidth() * 2.0f - 1.0f;
    const float ny = 1.0f - screen.y / pixelHeight() * 2.0f;
    Vec3 view;
    if (projection == Projection::Orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, screen.z};
    } else {
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        // At 60 degrees t is about 0.577, so 10 units ahead the view reaches 5.77 up and down.
        view = {nx * screen.z * t * aspect(), ny * screen.z * t, screen.z};
    }
    const Transform& tr = transform();
    return tr.position() + tr.rotation() * view;
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec3 nearPoint = screenToWorldPoint({screen.x, screen.y, nearClip});
    if (projection == Projection::Orthographic) return {nearPoint, transform().forward()};
    // Perspective needs a nonzero nearClip, or this normalises a zero vector.
    return {nearPoint, glm::normalize(nearPoint - transform().position())};
}

}  // namespace rs
