/*
 * Ties each runner component class to the text name the registry knows it by, in one function that
 * fills whichever registry it is given.
 */
#include "game/core/ComponentGroups.h"
#include "game/runner/MapFormula.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/MapTunning.h"
#include "game/runner/MoveSideWay.h"
#include "game/runner/PathHolder.h"
#include "game/runner/Provider.h"
#include "game/runner/WorldLabel.h"

// The names are plain strings, so renaming a class does not change the name it is registered
// under.
void registerRunnerComponents(rs::ComponentRegistry& r) {
    r.registerComponent<MapInstance>("MapInstance");
    r.registerComponent<MapTunning>("MapTunning");
    r.registerComponent<MapSoloQueue>("MapSoloQueue");
    r.registerComponent<MapFormula>("MapFormula");
    r.registerComponent<Provider>("Provider");
    r.registerComponent<SubProvider>("SubProvider");
    r.registerComponent<PathHolder>("PathHolder");
    r.registerComponent<MoveSideWay>("MoveSideWay");
    r.registerComponent<WorldLabel>("WorldLabel");
}
