#include "game/core/AssetHolder.h"

#include "game/core/GameContent.h"

void AssetHolder::awake() {
    SingleTons<AssetHolder>::awake();
    if (!isAwakable) return;
    if (const GameContent* content = engine().findSystem<GameContent>()) {
        const GameContent::Registry& r = content->registry();
        levelStorageSO.levelList = r.levels;
        cars = r.cars;
        carStartValues = r.carStartValues;
    }
}

const std::string& AssetHolder::LevelFor(int level) const {
    static const std::string none;
    const auto& list = levelStorageSO.levelList;
    if (list.empty()) return none;
    const int n = static_cast<int>(list.size());
    return list[((level % n) + n) % n];
}
