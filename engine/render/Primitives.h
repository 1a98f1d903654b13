#pragma once
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

// Generated low-poly meshes, centred on the origin, flat-shaded (every triangle has its own
// vertices and face normal). Solids are closed.
namespace rs::primitives {

std::shared_ptr<Mesh> box(const Vec3& size = Vec3(1.0f));
// Edges rounded with `radius` (clamped to half the smallest side), `cornerSegments` steps per quarter turn.
std::shared_ptr<Mesh> roundedBox(const Vec3& size, float radius, int cornerSegments = 2);
// Along Y.
std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12);
// `segments` around (rounded up to a multiple of 4); half as many from pole to pole.
std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 12);
// Along Y; `height` is the whole length including the caps.
std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.0f, int segments = 12);
// Base at y = -height/2, apex at +height/2.
std::shared_ptr<Mesh> cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
// In the XZ plane facing +Y, `subdivisions` cells per side.
std::shared_ptr<Mesh> plane(float width = 1.0f, float depth = 1.0f, int subdivisions = 1);
// In the XY plane facing -Z (towards a camera looking along +Z); uv (0, 0) at the top left.
std::shared_ptr<Mesh> quad(float width = 1.0f, float height = 1.0f);

}  // namespace rs::primitives
