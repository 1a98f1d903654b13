#pragma once
// Erasing a mask texture with stamps: strokes drawn into a render texture's alpha (the amount
// left) and read back to see how much is left. The GL backend draws each stamp as one quad into
// the texture's framebuffer; the null device applies the same rule to a copy in main memory, so
// headless runs and pictures give the same pixels and the same sums.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace rs {

namespace MaskStamp {

// Material properties of a stamp: "_Pos" (vector, x y in mask pixels from the top-left corner),
// "_BrushWidth" and "_BrushHeight" (the footprint's extents in mask pixels), "_DirtWidth" and
// "_DirtHeight" (the mask's size).
int posId();
int brushWidthId();
int brushHeightId();

// The stamp shader: inside the footprint's ellipse the mask's alpha becomes 0, colour is kept.
const std::shared_ptr<Shader>& shader();
bool isStampShader(const Shader& shader);
// A stamp material for a footprint of the given size on a mask of the given size.
std::shared_ptr<Material> material(Vec2 footprint, Vec2 maskSize);
// The quad a stamp is drawn with (identity transform; the shader places it).
const std::shared_ptr<Mesh>& quad();

// Whether the pixel (x, y) lies under a footprint of `size` centred at `pos`. The one rule both
// backends follow: its pixel centre inside the ellipse.
bool covers(int x, int y, Vec2 pos, Vec2 size);
// The rule in main memory: what the GL backend does to the texture.
void stamp(Image& mask, Vec2 pos, Vec2 size);
// The same, reading the footprint from a stamp material.
void stamp(Image& mask, const Material& stampMaterial);

// The sum of the alpha bytes of every pixel.
uint64_t alphaSum(const Image& image);

}  // namespace MaskStamp

}  // namespace rs
