#include "game/Game.h"

#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/core/GameContent.h"

namespace {
constexpr int kBootScene = 0;
constexpr int kManagersScene = 1;
constexpr int kGameplayScene = 2;

void registerScene(rs::Engine& engine, int index, const char* name) {
    engine.scenes().registerScene(index, name, [name](rs::Engine& e) { e.system<GameContent>().instantiate(name); });
}
}  // namespace

void installGame(rs::Engine& engine, const GameSettings& settings) {
    rs::Services& services = engine.system<rs::Services>();
    if (!settings.prefsPath.empty()) services.setPrefsPath(settings.prefsPath);
    if (!settings.eventsPath.empty()) services.eventLog().open(settings.eventsPath);
    services.setRemoteConfig(std::make_unique<rs::FileRemoteConfig>(settings.remoteConfigPath));
    engine.system<rs::Reachability>().setForcedOffline(settings.offline);

    GameContent& content = engine.system<GameContent>();
    content.load(settings.contentFolder.empty() ? GameContent::defaultFolder() : settings.contentFolder);

    registerScene(engine, kBootScene, "Boot");
    registerScene(engine, kManagersScene, "Managers");
    registerScene(engine, kGameplayScene, "Gameplay");
}

void startGame(rs::Engine& engine) { engine.scenes().loadScene(kBootScene); }
