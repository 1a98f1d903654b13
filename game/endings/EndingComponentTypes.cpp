/*
 * Registers the endings' stage component and the racing screen with the component registry.
 */
#include "game/core/ComponentGroups.h"
#include "game/endings/CanvasRacing.h"
#include "game/endings/EndPlace.h"

void registerEndingComponents(rs::ComponentRegistry& r) {
    r.registerComponent<EndPlace>("EndPlace");
    registerScreen<CanvasRacing>(r);
}
