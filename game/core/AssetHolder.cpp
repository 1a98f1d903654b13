#include "game/core/AssetHolder.h"

#include <cmath>

#include "engine/render/Image.h"
#include "game/car/CarRender.h"
#include "game/car/CarTypes.h"
#include "game/core/GameContent.h"

namespace {

// Dirt all over, thicker in blotches, so the brush shows where it has been.
std::shared_ptr<rs::Texture> drawDirtMask(int size) {
    auto image = std::make_shared<rs::Image>(size, size);
    const float k = 6.2831853f / static_cast<float>(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float blotch = std::sin(x * k * 3 + std::sin(y * k * 2) * 1.7f) * std::sin(y * k * 4 - x * k);
            uint8_t* p = image->at(x, y);
            p[0] = 110;
            p[1] = 84;
            p[2] = 56;
            p[3] = static_cast<uint8_t>(std::lround(200 + 55 * (0.5f + 0.5f * blotch)));
        }
    return std::make_shared<rs::Texture>(image);
}

}  // namespace

void AssetHolder::awake() {
    SingleTons<AssetHolder>::awake();
    if (!isAwakable) return;
    if (const GameContent* content = engine().findSystem<GameContent>()) {
        const GameContent::Registry& r = content->registry();
        levelStorageSO.levelList = r.levels;
        cars = r.cars;
        carStartValues = r.carStartValues;
        theBoys = r.theBoys;
    }
    decalTex.clear();
    for (const auto& decal : enumNames(DecalType{})) decalTex.push_back(DecalTexture(engine(), decal.value));
    dirtMask = drawDirtMask(kDirtMaskSize);
}

void AssetHolder::start() {
    if (!isAwakable) return;
    if (!cartPartSo) cartPartSo = CartPartSO::ins;
    if (ProjectileManager* effects = ProjectileManager::ins.get(); effects && projectileSO.projectiles.empty())
        projectileSO = effects->projectileSO;
}

const std::string& AssetHolder::LevelFor(int level) const {
    static const std::string none;
    const auto& list = levelStorageSO.levelList;
    if (list.empty()) return none;
    const int n = static_cast<int>(list.size());
    return list[((level % n) + n) % n];
}
