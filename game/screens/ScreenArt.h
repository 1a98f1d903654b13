#pragma once
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"

// The screens' own icons, drawn in code: "Hand", "Gear", "Lock", "Clock", "House", "Shirt",
// "Play", "Star", "Glow" and the block bar's markers "MarkerDone", "MarkerCurrent", "MarkerLocked",
// "MarkerBigLocked" and "MarkerBigCurrent".
void registerScreenImages(rs::AssetRegistry& assets);

// Fills a polygon (any simple outline) with 4×4 samples per pixel, straight-alpha "over".
void fillPolygon(rs::Image& img, const std::vector<rs::Vec2>& pts, rs::Vec4 color);
