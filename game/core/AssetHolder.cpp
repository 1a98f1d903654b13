/*
 * Fills the asset lists that other code reads by index, and draws the dirt overlay in code. awake
 * copies the registry's lists and makes the textures; start takes the catalogue and effect list
 * from their managers, and only where this object has none yet. Both stop early when isAwakable is
 * false, which is checked after the base awake.
 */
#include "game/core/AssetHolder.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"
#include "game/car/CarRender.h"
#include "game/car/CarTypes.h"
#include "game/core/GameContent.h"

namespace {

// Dirt all over, thicker in blotches, so the brush shows where it has been; the colour is
// speckled mud so the overlay reads as dirt, not as a brown sheet.
std::shared_ptr<rs::Texture> drawDirtMask(int size) {
    auto image = std::make_shared<rs::Image>(size, size);
    const float k = 6.2831853f / static_cast<float>(size);
    // The fixed seed gives the same mask on each run. The unsigned multiply wraps harmlessly, and
    // the top eight bits become a grain from 0 to 1.
    uint32_t seed = 2710;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float blotch = std::sin(x * k * 3 + std::sin(y * k * 2) * 1.7f) * std::sin(y * k * 4 - x * k);
            const float streak = 0.5f + 0.5f * std::sin(x * k * 9 + y * k * 2.5f + std::sin(y * k * 7) * 2.0f);
            seed = seed * 1664525u + 1013904223u;
            const float grain = static_cast<float>(seed >> 24) / 255.0f;
            // Stays between about 0.62 and 1.08, so red peaks near 138 and the caps at 255 are
            // only a guard.
            const float shade = 0.72f + 0.2f * streak + 0.16f * grain - 0.1f * (0.5f + 0.5f * blotch);
            uint8_t* p = image->at(x, y);
            p[0] = static_cast<uint8_t>(std::lround(std::min(255.0f, 128 * shade)));
            p[1] = static_cast<uint8_t>(std::lround(std::min(255.0f, 94 * shade)));
            p[2] = static_cast<uint8_t>(std::lround(std::min(255.0f, 58 * shade)));
            // Alpha runs from 200 at blotch -1 to 255 at blotch 1.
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
    // The second modulo keeps negative levels in range: with 10 maps, level 23 gives index 3 and
    // level -1 gives 9.
    return list[((level % n) + n) % n];
}
