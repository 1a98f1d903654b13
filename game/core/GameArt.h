#pragma once
#include <memory>

#include "engine/content/AssetRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"

// Interface pictures drawn in code: panels, icons and the transition tile.
namespace GameArt {

// Paints anti-aliased shapes over an image (straight alpha, "over" blending).
void fillRoundedRect(rs::Image& img, rs::Vec2 min, rs::Vec2 max, float radius, rs::Vec4 color);
void fillCircle(rs::Image& img, rs::Vec2 center, float radius, rs::Vec4 color);
void fillDiamond(rs::Image& img, rs::Vec2 center, float halfSize, rs::Vec4 color);

// Adds "White", "Panel", "Circle", "CarIcon", "Coin", "Key" and "Diamond" as image assets.
void registerImages(rs::AssetRegistry& assets);

}  // namespace GameArt
