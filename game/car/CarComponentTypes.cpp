#include "game/core/ComponentGroups.h"

void registerCarComponents(rs::ComponentRegistry&) {}
