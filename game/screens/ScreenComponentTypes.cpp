#include "game/core/ComponentGroups.h"
#include "game/screens/CanvasGamePlay.h"

void registerScreenComponents(rs::ComponentRegistry& r) { registerScreen<CanvasGamePlay>(r); }
