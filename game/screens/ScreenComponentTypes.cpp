#include "game/core/ComponentGroups.h"

void registerScreenComponents(rs::ComponentRegistry&) {}
