#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/audio/AudioClipSO.h"
#include "game/core/SingleTons.h"

// The level maps, in play order, as template names.
struct LevelStorageSO {
    std::vector<std::string> levelList;
};

// The content registry: every authored asset the game reaches by index or name.
class AssetHolder : public SingleTons<AssetHolder> {
public:
    LevelStorageSO levelStorageSO;
    AudioClipSO audioClipSO;
    std::vector<std::string> cars;  // car templates by CarType
    std::vector<int> carStartValues;
    std::vector<std::string> theBoys;  // character templates by HumanType
    std::vector<rs::Vec4> sprayColors;

    static void describe(rs::FieldList<AssetHolder>& f) { f.inherit<SingleTons<AssetHolder>>(); }

    // Fills the lists from the content registry.
    void awake() override;

    // The level map template for a saved level number; the list repeats after its end.
    const std::string& LevelFor(int level) const;
};
