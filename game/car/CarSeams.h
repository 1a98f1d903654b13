#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "game/car/CarTypes.h"

class Car;

// What the car needs from subsystems that sit above it (the effects pool, the camera rig, the
// finger's input state, the solo-queue map, the decal textures). The effects pool and the camera
// rig are reached directly unless a hook stands in for them; the other hooks are filled by their
// subsystems, and an empty hook means the car does without it.
struct CarSeams {
    // Stands in for ProjectileManager::ins->Pop(ProjectileType::RayFlare, position, no rotation).
    inline static std::function<void(const rs::Vec3& position)> popRayFlare;
    // Stands in for CameraCon's partShowcaseTrans.
    inline static std::function<rs::Transform*()> partShowcaseTrans;
    // The current solo-queue map's opponentCar.
    inline static std::function<Car*()> opponentCar;
    // The player's finger is held on the screen.
    inline static std::function<bool()> isFingerHeld;
    // Stands in for the decal images content registers by name ("Decal_1" ...).
    inline static std::function<std::shared_ptr<rs::Texture>(DecalType)> decalTexture;

    static void PopRayFlare(const rs::Vec3& position);
    // Null without a camera rig.
    static rs::Transform* ShowcaseAnchor();
    // Null when no decal image of that name is registered.
    static std::shared_ptr<rs::Texture> DecalTexture(DecalType decalType);
};
