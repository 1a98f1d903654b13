/*
 * Gives car code one way to reach effects, the camera rig and decal textures. Each function tries
 * its hook first, then the real subsystem, and does nothing or returns null when neither is there.
 */
#include "game/car/CarSeams.h"

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Image.h"
#include "game/core/GameContent.h"
#include "game/runner/CameraCon.h"
#include "game/track/ProjectileManager.h"

void CarSeams::PopRayFlare(const rs::Vec3& position) {
    if (popRayFlare)
        popRayFlare(position);
    else if (ProjectileManager::ins)
        ProjectileManager::ins->Pop(ProjectileType::RayFlare, position);
}

rs::Transform* CarSeams::ShowcaseAnchor() {
    // A hook that is set has the final word: if it returns null, the camera rig is not tried.
    if (partShowcaseTrans) return partShowcaseTrans();
    CameraCon* cam = CameraCon::ins.get();
    return cam && cam->partShowcaseTrans ? &cam->partShowcaseTrans->transform() : nullptr;
}

std::shared_ptr<rs::Texture> CarSeams::DecalTexture(DecalType decalType) {
    if (decalTexture) return decalTexture(decalType);
    if (!rs::Engine::hasCurrent()) return nullptr;
    const GameContent* content = rs::Engine::current().findSystem<GameContent>();
    if (!content) return nullptr;
    std::string name;
    for (const auto& n : enumNames(decalType))
        if (n.value == decalType) name = n.name;
    std::shared_ptr<rs::Image> image = content->assets().find<rs::Image>(name);
    if (!image) return nullptr;
    // One texture per image, shared by every car.
    static std::map<const rs::Image*, std::weak_ptr<rs::Texture>> made;
    // The map holds weak pointers, so it does not keep textures alive. A new or expired entry
    // locks to null and the texture is made again.
    std::shared_ptr<rs::Texture> tex = made[image.get()].lock();
    if (!tex) {
        tex = std::make_shared<rs::Texture>(image);
        made[image.get()] = tex;
    }
    return tex;
}
