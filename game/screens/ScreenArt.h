#pragma once
#include "engine/content/AssetRegistry.h"

// The screens' own icons, drawn in code: "Hand", "Gear", "Lock", "Clock", "House", "Shirt",
// "Play", "Star", "Glow" and the block bar's markers "MarkerDone", "MarkerCurrent", "MarkerLocked",
// "MarkerBigLocked" and "MarkerBigCurrent".
void registerScreenImages(rs::AssetRegistry& assets);
