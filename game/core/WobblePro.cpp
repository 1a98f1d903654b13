/*
 * Turns an object's rotation into a decaying sine wave on its material. Each update first fades
 * the stored amounts, writes their current swing, and then adds this frame's turn, which therefore
 * shows from the next frame on.
 */
#include "game/core/WobblePro.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

// Without this the starting pose would count as a turn.
void WobblePro::start() { lastRotation_ = transform().localEulerAngles(); }

void WobblePro::update() {
    const float dt = static_cast<float>(engine().time().deltaTime);
    time_ += dt;

    // At Recovery 1 a frame of 0.02 seconds removes 2 percent. The upper limit stops a long frame
    // from flipping the sign.
    const float settle = std::clamp(dt * Recovery, 0.0f, 1.0f);
    wobbleAmountToAddX -= wobbleAmountToAddX * settle;
    wobbleAmountToAddZ -= wobbleAmountToAddZ * settle;

    const float swing = std::sin(2.0f * std::numbers::pi_v<float> * wobbleSpeed * time_);
    wobbleAmountX = wobbleAmountToAddX * swing;
    wobbleAmountZ = wobbleAmountToAddZ * swing;
    if (auto* r = gameObject().getComponent<rs::MeshRenderer>())
        if (auto material = r->material()) {
            material->setFloat("_Wx", wobbleAmountX);
            material->setFloat("_Wz", wobbleAmountZ);
        }

    // Turning about z tips the surface across x and turning about x across z. Euler angles wrap,
    // so the change is taken the short way round.
    const rs::Vec3 rotation = transform().localEulerAngles();
    const float turnX = rs::deltaAngle(lastRotation_.x, rotation.x);
    const float turnZ = rs::deltaAngle(lastRotation_.z, rotation.z);
    // With MaxWobble 0.03, a turn of 1 adds 0.0186.
    wobbleAmountToAddX += std::clamp(turnZ * 0.62f * MaxWobble, -MaxWobble, MaxWobble);
    wobbleAmountToAddZ += std::clamp(turnX * 0.62f * MaxWobble, -MaxWobble, MaxWobble);
    lastRotation_ = rotation;
}
