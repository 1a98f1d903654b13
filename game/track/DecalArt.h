#pragma once
#include "engine/content/AssetRegistry.h"

// The car decals drawn in code: "Decal_1" (flames), "Decal_2" (a star roundel) and "Decal_3"
// (twin racing stripes), as image assets on a transparent background, indexed by DecalType.
void registerDecalImages(rs::AssetRegistry& assets);
