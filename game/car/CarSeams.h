#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "game/car/CarTypes.h"

class Car;

// What the car needs from subsystems that sit above it (the effects pool, the camera rig, the
// finger's input state, the solo-queue map, the decal textures). They fill these in when they
// start; an empty hook means the subsystem is absent and the car does without it.
struct CarSeams {
    // ProjectileManager::ins->Pop(ProjectileType::RayFlare, position, no rotation).
    inline static std::function<void(const rs::Vec3& position)> popRayFlare;
    // CameraCon's partShowcaseTrans.
    inline static std::function<rs::Transform*()> partShowcaseTrans;
    // The current solo-queue map's opponentCar.
    inline static std::function<Car*()> opponentCar;
    // The player's finger is held on the screen.
    inline static std::function<bool()> isFingerHeld;
    // AssetHolder's decalTex[decalType].
    inline static std::function<std::shared_ptr<rs::Texture>(DecalType)> decalTexture;
};
