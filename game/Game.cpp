#include "game/Game.h"

#include <stdexcept>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/devui/DevUi.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Input.h"
#include "engine/platform/Reachability.h"
#include "engine/core/Screen.h"
#include "engine/platform/Screenshots.h"
#include "engine/platform/WebRequests.h"
#include "engine/render/Renderer.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameContent.h"
#include "game/endings/FatManBot.h"
#include "game/endings/LevelLog.h"
#include "game/endings/RaceBot.h"
#include "game/garage/GarageBot.h"
#include "game/meta/HouseBot.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/StallWatch.h"
#include "game/runner/SoloQueueBot.h"
#include "game/screens/EndScreenBots.h"
#include "game/track/JumpsBot.h"

namespace {
constexpr int kBootScene = 0;
constexpr int kManagersScene = 1;
constexpr int kGameplayScene = 2;

void registerScene(rs::Engine& engine, int index, const char* name) {
    engine.scenes().registerScene(index, name, [name](rs::Engine& e) {
        try {
            // A scene template's root only gathers the scene's objects: they become roots of the
            // scene, so a manager that survives scene loads takes only itself along. The scene
            // load wakes them after this returns.
            rs::GameObject& holder = e.system<GameContent>().instantiate(name);
            const std::vector<rs::Transform*> roots = holder.transform().children();
            for (rs::Transform* t : roots) t->setParent(nullptr, true);
            e.destroyImmediate(holder);
        } catch (const ContentRefused&) {
            throw;  // the check's own report ends the start
        } catch (const rs::ContentError& error) {
            // Content passed the check; a scene that still cannot be built ends the run.
            for (const rs::ContentIssue& issue : error.issues()) rs::log::error("content: " + issue.text());
            e.requestQuit();
        }
    });
}

// What the bot can do beyond steering on the road, asked in this order each frame: the first that
// holds the finger ends the bot's frame.
void addBotSkills(Autoplayer& bot) {
    bot.addSkill(MakeGarageBot());
    bot.addSkill(MakeJumpsBot());
    bot.addSkill(std::make_unique<HouseBot>());
    bot.addSkill(std::make_unique<SoloQueueBot>());
    bot.addSkill(std::make_unique<RaceBot>());
    bot.addSkill(MakeRatingBot());
    bot.addSkill(MakeChestBot());
    bot.addSkill(MakeVictoryBot());
    bot.addSkill(MakeFatManBot());
}

// Both local ad services follow the run's script: the outcome, the fill, the configuration file,
// one seed drawn beside the game's own sequence, and the device's network.
void configureAds(rs::Engine& engine, const GameSettings& settings) {
    rs::AdRunConfig config;
    if (settings.adFill) config.setFill(*settings.adFill);
    if (!settings.adConfigPath.empty())
        if (std::string error = rs::loadAdConfig(settings.adConfigPath, config); !error.empty())
            throw std::runtime_error("the ad configuration " + error);
    rs::Services& services = engine.system<rs::Services>();
    rs::Random seeds = engine.random();  // a copy: the game's sequence stays as it was
    const rs::AdFill mode = rs::parseAdFill(settings.ads).value_or(rs::AdFill::Watch);
    rs::Reachability& net = engine.system<rs::Reachability>();
    for (auto [network, behaviour] : {std::pair{&services.primaryAds(), &config.primary},
                                      std::pair{&services.secondaryAds(), &config.secondary}}) {
        auto* local = dynamic_cast<rs::LocalAdNetwork*>(network);
        if (!local) continue;
        local->setMode(mode);
        local->setBehaviour(*behaviour);
        local->setSeed(seeds.next());
        local->setOnline([&net] { return net.reachable(); });
    }
}
}  // namespace

void installGame(rs::Engine& engine, const GameSettings& settings) {
    // Within a stage the systems run in this order: the frame's pointer events are taken before the
    // interface hands them out, the draw list is built before the bot looks at the screen.
    engine.registerSystems<rs::Screen, rs::Input, rs::WebRequests, rs::Services, rs::Reachability, rs::UiSystem,
                           rs::TweenManager, rs::PhysicsWorld, Autoplayer, rs::Renderer, rs::Screenshots, rs::DevUi,
                           rs::AudioMixer, GameContent, LevelLog, StallWatch>();
    rs::Services& services = engine.system<rs::Services>();
    if (!settings.prefsPath.empty()) services.setPrefsPath(settings.prefsPath);
    // An events log that cannot be opened stops the start: the run would lose every event.
    if (!settings.eventsPath.empty() && !services.eventLog().open(settings.eventsPath))
        throw std::runtime_error(services.eventLog().error());
    const std::filesystem::path folder = settings.contentFolder.empty() ? GameContent::defaultFolder() : settings.contentFolder;
    // Without a configuration of its own the game reads the defaults shipped with the content.
    const std::string remote = settings.remoteConfigPath.empty() ? (folder / "config" / "remote.json").string()
                                                                 : settings.remoteConfigPath;
    services.setRemoteConfig(std::make_unique<rs::FileRemoteConfig>(remote));
    if (!settings.servicesUrl.empty()) services.connect(rs::ServiceEndpoint{settings.servicesUrl});
    engine.system<rs::Reachability>().setForcedOffline(settings.offline);
    addBotSkills(engine.system<Autoplayer>());
    configureAds(engine, settings);

    GameContent& content = engine.system<GameContent>();
    // The content check's last pass is kept beside the stored settings.
    content.load(folder, settings.prefsPath.empty() ? std::filesystem::path()
                                                    : std::filesystem::path(settings.prefsPath + ".content-check"));

    registerScene(engine, kBootScene, "Boot");
    registerScene(engine, kManagersScene, "Managers");
    registerScene(engine, kGameplayScene, "Gameplay");
}

void startGame(rs::Engine& engine) { engine.scenes().loadScene(kBootScene); }
