#include "game/core/ComponentGroups.h"

void registerInputComponents(rs::ComponentRegistry&) {}
