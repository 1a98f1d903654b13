#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiImage.h"
#include "game/audio/AudioClipSO.h"
#include "game/car/CartPartSO.h"
#include "game/core/SingleTons.h"
#include "game/track/ProjectileManager.h"

// The level maps, in play order, as template names.
struct LevelStorageSO {
    std::vector<std::string> levelList;
};

// The content registry: every authored asset the game reaches by index or name. The lists come
// from the content registry and the scene; the catalogue and the effect list from the managers
// that own them, once every manager is awake.
class AssetHolder : public SingleTons<AssetHolder> {
public:
    static constexpr int kDirtMaskSize = 256;

    LevelStorageSO levelStorageSO;
    rs::Ref<CartPartSO> cartPartSo;
    AudioClipSO audioClipSO;
    ProjectileSO projectileSO;
    std::vector<std::string> cars;  // car templates by CarType
    std::vector<int> carStartValues;
    std::vector<std::string> theBoys;  // character templates by HumanType
    std::vector<rs::Vec4> sprayColors;  // by SprayBottleType
    std::shared_ptr<rs::Texture> dirtMask;  // alpha: the dirt left
    std::vector<std::shared_ptr<rs::Texture>> decalTex;  // by DecalType
    // Sticker choices and their textures for the car, pairwise: bought with money, or unlocked by an ad.
    std::vector<rs::Sprite> moneySprites, adsSpirtes;
    std::vector<std::shared_ptr<rs::Texture>> moneyTex, adsTex;

    static void describe(rs::FieldList<AssetHolder>& f) {
        f.inherit<SingleTons<AssetHolder>>().field("sprayColors", &AssetHolder::sprayColors);
    }

    // Fills the lists from the content registry and draws the dirt mask.
    void awake() override;
    void start() override;

    // The level map template for a saved level number; the list repeats after its end.
    const std::string& LevelFor(int level) const;
};
