#include "game/core/ComponentGroups.h"

void registerMetaComponents(rs::ComponentRegistry&) {}
