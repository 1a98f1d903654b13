#include "game/devtools/DevTools.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/devtools/HUDFPS.h"
#include "game/devtools/MKTCheatCanvas.h"
#include "game/devtools/RaymarchCam.h"

void registerDevtoolsComponents(rs::ComponentRegistry& r) {
    r.registerComponent<MKTCheatCanvas>("MKTCheatCanvas");
    r.registerComponent<HUDFPS>("HUDFPS");
    r.registerComponent<RaymarchCam>("RaymarchCam");
}

void installDevtools(rs::Engine& engine, bool open) {
    rs::GameObject& tools = engine.createGameObject("DevTools");
    engine.dontDestroyOnLoad(tools);
    MKTCheatCanvas& cheats = tools.addComponent<MKTCheatCanvas>();
    HUDFPS& fps = tools.addComponent<HUDFPS>();
    // Shown from the start, the panel does not stop the game (as opening it does), so a run with
    // the tools on goes on and its pictures show them.
    if (open) {
        cheats.cheatPanel = true;
        fps.shown = true;
    }
}
