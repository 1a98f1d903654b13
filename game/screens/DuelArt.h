#pragma once
#include "engine/content/AssetRegistry.h"

// Adds "Tick" (a white tick on a green disc) and "Cross" (a white cross on a red disc), the marks
// of a graded duel row, as image assets.
void registerDuelImages(rs::AssetRegistry& assets);
