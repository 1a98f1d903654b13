#pragma once
#include <cstddef>  // Image.h uses size_t

#include "engine/render/Image.h"
#include "engine/ui/UiImage.h"

namespace rs {

// White, anti-aliased shapes to tint through an image's colour: panels, buttons, badges.
Image makeRoundedRect(int width, int height, float radius);
Image makeCircle(int diameter);

// A sliced sprite of a rounded rect image whose corners (of `radius` pixels) keep their size
// while the middle stretches.
Sprite roundedSprite(const Image& roundedRect, float radius);

}  // namespace rs
