#include "game/core/AssetHolder.h"

const std::string& AssetHolder::LevelFor(int level) const {
    static const std::string none;
    const auto& list = levelStorageSO.levelList;
    if (list.empty()) return none;
    const int n = static_cast<int>(list.size());
    return list[((level % n) + n) % n];
}
