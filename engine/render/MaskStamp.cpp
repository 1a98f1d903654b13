/*
 * Erases elliptical footprints from a mask's alpha, either on the GPU through a shader, quad and
 * material, or in main memory through stamp(). Both routes read the same material properties and
 * test pixel centres against the same ellipse, so a change to the fragment shader's test must be
 * repeated in covers(), and the reverse. alphaSum() then measures what is left.
 */
#include "engine/render/MaskStamp.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"

namespace rs::MaskStamp {
namespace {

// The quad covers the footprint with a pixel to spare; the fragment shader cuts the ellipse.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
uniform mat4 rs_Model;
uniform mat4 rs_ViewProj;
uniform vec4 _Pos;
uniform float _BrushWidth;
uniform float _BrushHeight;
uniform float _DirtWidth;
uniform float _DirtHeight;
void main() {
    vec2 px = _Pos.xy + a_position.xy * (vec2(_BrushWidth, _BrushHeight) + 2.0);
    vec2 clip = vec2(px.x / _DirtWidth * 2.0 - 1.0, 1.0 - px.y / _DirtHeight * 2.0);
    gl_Position = rs_ViewProj * (rs_Model * vec4(clip, 0.0, 1.0));
}
)";

// Row 0 of a target is its top row, so the fragment's row is the mask row.
const char* kFragment = R"(#version 300 es
precision highp float;
uniform vec4 _Pos;
uniform float _BrushWidth;
uniform float _BrushHeight;
out vec4 fragColor;
void main() {
    vec2 d = (floor(gl_FragCoord.xy) + 0.5 - _Pos.xy) / (0.5 * vec2(_BrushWidth, _BrushHeight));
    if (d.x * d.x + d.y * d.y > 1.0) discard;
    fragColor = vec4(1.0, 1.0, 1.0, 0.0);
}
)";

}  // namespace

// The function-local static looks the name up once; later calls return the stored id.
int posId() {
    static const int id = Shader::propertyToId("_Pos");
    return id;
}
int brushWidthId() {
    static const int id = Shader::propertyToId("_BrushWidth");
    return id;
}
int brushHeightId() {
    static const int id = Shader::propertyToId("_BrushHeight");
    return id;
}

const std::shared_ptr<Shader>& shader() {
    static const std::shared_ptr<Shader> s = [] {
        auto made = std::make_shared<Shader>("MaskStamp", kVertex, kFragment);
        // Multiplying by 0 or 1 is exact in 8 bits, so every device lands on the same bytes.
        made->blend = BlendMode::Multiply;
        // The quad lies flat in clip space and only edits the target, so neither facing nor depth
        // may reject it.
        made->cull = CullMode::None;
        made->depthTest = false;
        made->depthWrite = false;
        return made;
    }();
    return s;
}

// Compares addresses, so only the one shared instance counts; a second shader built from the same
// source would not match.
bool isStampShader(const Shader& s) { return &s == shader().get(); }

// Leaves "_Pos" unset: the caller sets it for the stroke before drawing or calling stamp().
std::shared_ptr<Material> material(Vec2 footprint, Vec2 maskSize) {
    static const int dirtWidth = Shader::propertyToId("_DirtWidth");
    static const int dirtHeight = Shader::propertyToId("_DirtHeight");
    auto m = std::make_shared<Material>(shader());
    m->name = "MaskStamp";
    m->setFloat(brushWidthId(), footprint.x);
    m->setFloat(brushHeightId(), footprint.y);
    m->setFloat(dirtWidth, maskSize.x);
    m->setFloat(dirtHeight, maskSize.y);
    return m;
}

// One unit quad serves all footprints because the vertex shader scales it by the brush size.
const std::shared_ptr<Mesh>& quad() {
    static const std::shared_ptr<Mesh> q = primitives::quad(1.0f, 1.0f);
    return q;
}

// The edge counts as inside, matching the shader, which discards only above 1. With pos (10, 10)
// and size (4, 4), pixel (11, 10) gives 0.75² + 0.25² = 0.625 and is covered; pixel (11, 11) gives
// 1.125 and is not.
bool covers(int x, int y, Vec2 pos, Vec2 size) {
    const float dx = (static_cast<float>(x) + 0.5f - pos.x) / (0.5f * size.x);
    const float dy = (static_cast<float>(y) + 0.5f - pos.y) / (0.5f * size.y);
    return dx * dx + dy * dy <= 1.0f;
}

void stamp(Image& mask, Vec2 pos, Vec2 size) {
    // Written as a negated test so that NaN sizes are refused along with zero and negative ones,
    // before covers() divides by them.
    if (!(size.x > 0 && size.y > 0)) return;
    // The box has a pixel to spare and is clamped to the mask: pos.x 10 with size.x 4 scans
    // columns 7 to 13. A footprint wholly off the mask gives an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(pos.x - size.x * 0.5f)) - 1);
    const int x1 = std::min(mask.width - 1, static_cast<int>(std::ceil(pos.x + size.x * 0.5f)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(pos.y - size.y * 0.5f)) - 1);
    const int y1 = std::min(mask.height - 1, static_cast<int>(std::ceil(pos.y + size.y * 0.5f)) + 1);
    bool changed = false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (covers(x, y, pos, size)) {
                mask.at(x, y)[3] = 0;
                changed = true;
            }
    // A stamp that covers no pixel leaves the version alone, which spares a needless upload.
    if (changed) mask.touch();
}

void stamp(Image& mask, const Material& m) {
    const Vec4 pos = m.getVector(posId());
    stamp(mask, Vec2(pos.x, pos.y), Vec2(m.getFloat(brushWidthId()), m.getFloat(brushHeightId())));
}

// Needs 64 bits: an opaque 8192 by 8192 mask sums to 17,112,760,320.
uint64_t alphaSum(const Image& image) {
    uint64_t sum = 0;
    for (size_t i = 3; i < image.pixels.size(); i += 4) sum += image.pixels[i];
    return sum;
}

}  // namespace rs::MaskStamp
