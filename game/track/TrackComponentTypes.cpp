#include "game/core/ComponentGroups.h"

void registerTrackComponents(rs::ComponentRegistry&) {}
