/*
 * Turns a sprite and its fill settings into textured rects and quads on the draw list. populate
 * settles the target rect and texture coordinates first, then hands both to one drawing path; the
 * radial fill is reached through the general fill path. Positions have y upwards while texture v
 * runs downwards, so the paths pair the bottom of the rect with the larger v.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>
#include <cmath>

namespace rs {

Vec2 Sprite::pixelSize() const {
    // Both sides must be positive for the rect to count. With neither a usable rect nor an image
    // the size is zero, which callers test before dividing.
    if (rect.z > 0 && rect.w > 0) return {rect.z, rect.w};
    return image ? Vec2(image->width, image->height) : Vec2(0);
}

Vec4 Sprite::uvRect() const {
    if (!image || image->width <= 0 || image->height <= 0 || rect.z <= 0 || rect.w <= 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    // In a 200 by 100 image the rect {50, 20, 100, 40} gives u 0.25 to 0.75 and v 0.2 to 0.6.
    return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

void UiImage::populate(GraphicDraw& draw) {
    Vec2 min = draw.layout.min, max = draw.layout.max;
    if (preserveAspect && sprite.image) {
        const Vec2 px = sprite.pixelSize();
        const Vec2 size = max - min;
        if (px.x > 0 && px.y > 0 && size.x > 0 && size.y > 0) {
            const float spriteAspect = px.x / px.y;
            Vec2 fitted = size;
            if (size.x / size.y > spriteAspect)
                fitted.x = size.y * spriteAspect;
            else
                fitted.y = size.x / spriteAspect;
            // The spare room goes to the sides the way the pivot leans.
            const Vec2 pivotFraction = -min / size;
            // A 200 by 100 sprite in a 300 by 100 rect with min.x -150 leaves 100 spare units and
            // a pivot fraction of 0.5, so min.x becomes -100 and max.x 100.
            min += (size - fitted) * pivotFraction;
            max = min + fitted;
        }
    }
    const Vec4 uv = sprite.uvRect();
    switch (type) {
        case ImageType::Simple: draw.rect(min, max, uv, color, sprite.image); break;
        case ImageType::Sliced: drawSliced(draw, min, max, uv); break;
        case ImageType::Filled: drawFilled(draw, min, max, uv); break;
    }
}

void UiImage::drawSliced(GraphicDraw& draw, Vec2 min, Vec2 max, Vec4 uv) {
    const Vec2 px = sprite.pixelSize();
    const Vec4 b = sprite.border;
    if (!sprite.image || px.x <= 0 || px.y <= 0 || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0))
        return draw.rect(min, max, uv, color, sprite.image);
    // Corners keep one canvas unit per sprite pixel, shrunk together when the rect is too small.
    const Vec2 size = max - min;
    // Borders of 30 and 30 in a rect 40 wide scale by 2/3 to 20 each, so the middle column closes
    // to nothing instead of the corners overlapping.
    const float sx = (b.x + b.z) > size.x ? size.x / (b.x + b.z) : 1.0f;
    const float sy = (b.y + b.w) > size.y ? size.y / (b.y + b.w) : 1.0f;
    const float xs[4] = {min.x, min.x + b.x * sx, max.x - b.z * sx, max.x};
    const float ys[4] = {min.y, min.y + b.y * sy, max.y - b.w * sy, max.y};
    const float du = uv.z - uv.x, dv = uv.w - uv.y;
    // The shrink factors are left out here, so shrunk corners still show their whole border from
    // the image.
    const float us[4] = {uv.x, uv.x + du * b.x / px.x, uv.z - du * b.z / px.x, uv.z};
    // v runs top to bottom while y runs bottom to top.
    const float vs[4] = {uv.w, uv.w - dv * b.y / px.y, uv.y + dv * b.w / px.y, uv.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            draw.rect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1], us[i + 1], vs[j]}, color,
                      sprite.image);
}

void UiImage::drawFilled(GraphicDraw& draw, Vec2 min, Vec2 max, Vec4 uv) {
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (f <= 0.0f) return;
    const Vec2 size = max - min;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1) {
                min.x = max.x - size.x * f;
                // Texture and rect are cut by the same fraction, so the picture is uncovered
                // rather than squeezed. At 0.25 a rect 200 wide showing a whole image keeps its
                // right 50 units and u from 0.75 to 1.
                uv.x = uv.z - (uv.z - uv.x) * f;
            } else {
                max.x = min.x + size.x * f;
                uv.z = uv.x + (uv.z - uv.x) * f;
            }
            return draw.rect(min, max, uv, color, sprite.image);
        case FillMethod::Vertical:
            if (fillOrigin == 1) {
                min.y = max.y - size.y * f;
                uv.w = uv.y + (uv.w - uv.y) * f;
            } else {
                max.y = min.y + size.y * f;
                uv.y = uv.w - (uv.w - uv.y) * f;
            }
            return draw.rect(min, max, uv, color, sprite.image);
        case FillMethod::Radial360: return drawRadial(draw, min, max, uv, f);
    }
}

void UiImage::drawRadial(GraphicDraw& draw, Vec2 min, Vec2 max, Vec4 uv, float amount) {
    const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    const Vec2 uvCentre{(uv.x + uv.z) * 0.5f, (uv.y + uv.w) * 0.5f};
    const Vec2 uvHalf{(uv.z - uv.x) * 0.5f, (uv.w - uv.y) * 0.5f};
    // Each quarter of the rect is swept in its own unit square, starting straight up from the
    // centre, so half the fill is exactly half the rect whatever its shape.
    for (int quarter = 0; quarter < 4; ++quarter) {
        // An amount of 0.6 gives the quarters 1, 1, 0.4 and 0.
        const float part = std::clamp(amount * 4.0f - quarter, 0.0f, 1.0f);
        if (part <= 0.0f) break;
        std::array<Vec2, 4> p;
        if (part >= 1.0f) {
            p = {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
        } else {
            const float angle = part * glm::half_pi<float>();
            // Up to 45 degrees the sweep edge leaves through the top side, so the shape is a
            // triangle with its end point repeated to make four corners. A part of 0.4 is 36
            // degrees and ends at about (0.73, 1).
            if (angle <= glm::quarter_pi<float>()) {
                const Vec2 end{std::tan(angle), 1};
                p = {Vec2{0, 0}, Vec2{0, 1}, end, end};
            } else {
                // Past 45 degrees the edge leaves through the right side; at 60 degrees it does so
                // at height 0.58.
                p = {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, std::tan(glm::half_pi<float>() - angle)}};
            }
        }
        std::array<Vec2, 4> local, tex;
        for (int i = 0; i < 4; ++i) {
            Vec2 q = p[i];
            for (int r = 0; r < quarter; ++r) q = {q.y, -q.x};  // a quarter turn clockwise
            if (!fillClockwise) q.x = -q.x;
            local[i] = centre + q * half;
            tex[i] = {uvCentre.x + q.x * uvHalf.x, uvCentre.y - q.y * uvHalf.y};
        }
        // Mirroring x flips the winding; reversing both arrays restores it and keeps each point
        // with its own texture coordinate.
        if (!fillClockwise) {
            std::reverse(local.begin(), local.end());
            std::reverse(tex.begin(), tex.end());
        }
        draw.quad(local, tex, color, sprite.image);
    }
}

}  // namespace rs
