/*
 * Keeps a single sponge for the process, holds it under the finger in front of the camera and
 * switches its foam. Ensure creates it hidden, Enable shows it, and SetPos and Scrub drive it
 * during a stroke. All callers share it through cur, which awake sets and onDestroy clears.
 */
#include "game/garage/Cloth.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameContent.h"
#include "game/runner/CameraCon.h"

namespace {
rs::Camera* clothCamera() {
    CameraCon* rig = CameraCon::ins.get();
    return rig && rig->cam ? rig->cam.get() : nullptr;
}
}  // namespace

void Cloth::awake() {
    cur = rs::Ref<Cloth>(this);
    engine().dontDestroyOnLoad(gameObject());
}

void Cloth::start() {
    if (cur.get() == this && !gameObject().activeSelf()) return;
    gameObject().setActive(false);
}

void Cloth::onDestroy() {
    if (cur.get() == this) cur.reset();
}

Cloth* Cloth::Ensure(rs::Engine& engine) {
    if (Cloth* c = cur.get()) return c;
    GameContent* content = engine.findSystem<GameContent>();
    if (!content || !content->templates().has(kTemplate)) return nullptr;
    rs::GameObject& made = content->instantiate(kTemplate);
    made.setActive(false);
    if (!made.getComponent<Cloth>()) return nullptr;
    return cur.get();
}

void Cloth::Enable(bool isOn) {
    gameObject().setActive(isOn);
    if (isOn) faceCamera();
    if (!isOn) Scrub(false);
}

void Cloth::SetPos(rs::Vec2 screenPos) {
    rs::Camera* camera = clothCamera();
    if (!camera) return;
    const rs::Ray ray = camera->screenPointToRay(screenPos);
    const rs::Vec3 forward = camera->transform().forward();
    const float along = glm::dot(ray.direction, forward);
    // Dividing by the cosine keeps the sponge at a constant depth instead of a constant distance
    // along the ray: with offset 2.2 and cosine 0.5 it sits 4.4 along. Near zero the division
    // would blow up, so the plain offset is used.
    transform().setPosition(ray.point(along > 1e-4f ? offsetFromCam / along : offsetFromCam));
    faceCamera();
}

void Cloth::Scrub(bool isOn) {
    for (rs::ParticleSystem* foam : gameObject().getComponentsInChildren<rs::ParticleSystem>(true)) {
        // The isPlaying tests make repeated calls harmless, so foam is not restarted while already
        // running.
        if (isOn && !foam->isPlaying()) foam->play();
        if (!isOn && foam->isPlaying()) foam->stop();
    }
}

void Cloth::faceCamera() {
    CameraCon* rig = CameraCon::ins.get();
    if (!rig) return;
    const rs::Vec3 f = -rig->transform().forward();
    transform().setRotation(rs::lookRotation(f));
}
