#include "game/core/ComponentGroups.h"

void registerRunnerComponents(rs::ComponentRegistry&) {}
