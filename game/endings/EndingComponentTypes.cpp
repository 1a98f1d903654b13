#include "game/core/ComponentGroups.h"
#include "game/endings/CanvasRacing.h"
#include "game/endings/EndPlace.h"
#include "game/endings/FigureStandIn.h"

void registerEndingComponents(rs::ComponentRegistry& r) {
    r.registerComponent<EndPlace>("EndPlace");
    registerScreen<CanvasRacing>(r);
    r.registerComponent<FigureStandIn>("FigureStandIn");
}
