/*
 * Converts a graphic's local quads to device pixels and appends them to the draw list with the
 * group alpha and mask clip applied; rect() is a shorthand over quad().
 */
#include "engine/ui/Graphic.h"

namespace rs {

void GraphicDraw::quad(const std::array<Vec2, 4>& local, const std::array<Vec2, 4>& uv, Vec4 color,
                       const Image* image) {
    color.a *= alpha;
    if (color.a <= 0.0f) return;
    // A clip with no area hides the whole quad, so it is not queued.
    if (clipped && (clip.z <= 0.0f || clip.w <= 0.0f)) return;
    Quad2D q;
    for (int i = 0; i < 4; ++i) {
        q.corners[i] = localToScreen(layout, space, local[i]);
        q.uv[i] = uv[i];
    }
    q.color = color;
    q.image = image;
    q.clip = clipped;
    q.clipRect = clip;
    out.quads.push_back(q);
}

void GraphicDraw::rect(Vec2 min, Vec2 max, Vec4 uvRect, Vec4 color, const Image* image) {
    if (max.x <= min.x || max.y <= min.y) return;
    quad({Vec2{min.x, max.y}, Vec2{max.x, max.y}, Vec2{max.x, min.y}, Vec2{min.x, min.y}},
         {Vec2{uvRect.x, uvRect.y}, Vec2{uvRect.z, uvRect.y}, Vec2{uvRect.z, uvRect.w}, Vec2{uvRect.x, uvRect.w}},
         color, image);
}

}  // namespace rs
