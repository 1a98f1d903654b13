#include <set>

#include "game/core/AssetHolder.h"
#include "game/core/CanvasInet.h"
#include "game/core/CanvasLoading.h"
#include "game/core/CanvasTransit.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/core/GrandManager.h"
#include "game/core/UIManager.h"
#include "game/runner/PlayerCon.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AppOpenAdsManager.h"

namespace {
std::set<std::string>& screenTypes() {
    static std::set<std::string> names;
    return names;
}

template <class T>
void screen(rs::ComponentRegistry& r) {
    r.registerComponent<T>(T::kTypeName);
    screenTypes().insert(T::kTypeName);
}
}  // namespace

bool isScreenType(const std::string& typeName) { return screenTypes().count(typeName) != 0; }

void registerComponentTypes(rs::ComponentRegistry& r) {
    // Game shell
    r.registerComponent<DataManager>("DataManager");
    r.registerComponent<GrandManager>("GrandManager");
    r.registerComponent<UIManager>("UIManager");
    r.registerComponent<AssetHolder>("AssetHolder");
    r.registerComponent<CanvasLoading>("CanvasLoading");
    screen<CanvasInet>(r);
    screen<CanvasTransit>(r);
    // Services
    r.registerComponent<AdsManager>("AdsManager");
    r.registerComponent<AnalyticsManager>("AnalyticsManager");
    r.registerComponent<AppOpenAdsManager>("AppOpenAdsManager");
    // Runner
    r.registerComponent<PlayerCon>("PlayerCon");
}

void registerBuiltinAssets(rs::AssetRegistry&) {}
