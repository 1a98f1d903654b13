// The shaders that come with the engine.
#include "engine/render/BuiltinShaders.h"

#include <unordered_map>

#include "engine/render/Shader.h"

namespace rs {
namespace {

// Every mesh vertex stage starts the same: the vertex layout and the renderer's matrices.
#define RS_VERTEX_HEAD \
    "#version 300 es\n" \
    "layout(location = 0) in vec3 a_position;\n" \
    "layout(location = 1) in vec3 a_normal;\n" \
    "layout(location = 2) in vec2 a_uv;\n" \
    "layout(location = 3) in vec4 a_color;\n" \
    "uniform mat4 rs_Model;\n" \
    "uniform mat4 rs_ViewProj;\n" \
    "uniform mat3 rs_NormalMatrix;\n"

// The lit stages add the light and the tint a vertex takes from it and its colours.
#define RS_LIT_HEAD \
    RS_VERTEX_HEAD \
    "uniform vec4 _Color;\n" \
    "uniform vec3 rs_LightDir;\n" \
    "uniform vec3 rs_LightColor;\n" \
    "uniform vec3 rs_Ambient;\n" \
    "out vec4 v_tint;\n" \
    "vec4 litTint() {\n" \
    "    float diffuse = max(dot(normalize(rs_NormalMatrix * a_normal), -rs_LightDir), 0.0);\n" \
    "    vec4 albedo = _Color * a_color;\n" \
    "    return vec4(albedo.rgb * (rs_Ambient + rs_LightColor * diffuse), albedo.a);\n" \
    "}\n"

const char* kMeshVertex = RS_VERTEX_HEAD R"(uniform vec4 _MainTex_ST;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_normal = rs_NormalMatrix * a_normal;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
    gl_Position = rs_ViewProj * (rs_Model * vec4(a_position, 1.0));
}
)";

// Lit per vertex. On flat faces (most of a low-poly world) that is the per-pixel light exactly, on
// the few smooth shapes close to it; each pixel is left a texture fetch and a multiply, which on a
// software rasteriser is most of the frame. Without a "_MainTex" (most of the world is coloured,
// not textured) the untextured form drops the fetch as well.
const char* kLitVertex = RS_LIT_HEAD R"(uniform vec4 _MainTex_ST;
out vec2 v_uv;
void main() {
    v_tint = litTint();
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = rs_ViewProj * (rs_Model * vec4(a_position, 1.0));
}
)";

const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_tint;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
#ifdef RS_UNTEXTURED
    fragColor = v_tint;
#else
    fragColor = texture(_MainTex, v_uv) * v_tint;
#endif
}
)";

// A lit tread: bands across the mesh's length that run at "_Float2" bands a second (0 stands
// still), darker between the bands, for belts and tracks.
const char* kTreadVertex = RS_LIT_HEAD R"(out float v_along;
void main() {
    v_tint = litTint();
    v_along = a_position.z + a_position.y;
    gl_Position = rs_ViewProj * (rs_Model * vec4(a_position, 1.0));
}
)";

const char* kTreadFragment = R"(#version 300 es
precision mediump float;
in float v_along;
in vec4 v_tint;
uniform float _Float2;
uniform float _Bands;
uniform highp float rs_Time;
out vec4 fragColor;
void main() {
    float band = step(0.5, fract(v_along * _Bands - rs_Time * _Float2));
    fragColor = vec4(v_tint.rgb * mix(0.45, 1.0, band), v_tint.a);
}
)";

const char* kUnlitFragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
#ifdef RS_UNTEXTURED
    fragColor = _Color * v_color;
#else
    fragColor = texture(_MainTex, v_uv) * _Color * v_color;
#endif
}
)";

// Glyph coverage comes from the texture's alpha; the colour from the material and vertices.
const char* kTextFragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    vec4 tint = _Color * v_color;
    fragColor = vec4(tint.rgb, tint.a * texture(_MainTex, v_uv).a);
}
)";

// Car paint. The paint cross-fades from "GLB_COLOR" to "GLB_COLOR_2" as "GLB_FLOAT" goes 0 to 1;
// "_GlobalCarDirt" (-0.024 clean, 0.482 fully dirty) grows brown speckles over it; "_Decal" lies on
// top where "_DecalOn" is 1; "_glitter_strength" adds twinkling sparkles, "_Shiny" a highlight
// pulse and "_Emit_color" light of its own. Lit like "Lit", with a soft gloss.
const char* kCarVertex = RS_VERTEX_HEAD R"(uniform vec4 _MainTex_ST;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
uniform vec3 rs_CameraPos;
uniform vec3 rs_LightDir;
out vec3 v_local;
out vec3 v_half;
out float v_diffuse;
// The diffuse term and the half vector are found per vertex: on flat faces the diffuse term is the
// per-pixel one exactly and the half vector turns little across a face, which leaves each pixel one
// normalisation fewer and no eye vector.
void main() {
    vec3 normal = normalize(rs_NormalMatrix * a_normal);
    v_normal = normal;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
    v_local = a_position;
    vec4 world = rs_Model * vec4(a_position, 1.0);
    v_half = normalize(-rs_LightDir + normalize(rs_CameraPos - world.xyz));
    v_diffuse = max(dot(normal, -rs_LightDir), 0.0);
    gl_Position = rs_ViewProj * world;
}
)";

const char* kCarFragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_local;
in vec3 v_half;
in float v_diffuse;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 GLB_COLOR;
uniform vec4 GLB_COLOR_2;
uniform float GLB_FLOAT;
uniform float _GlobalCarDirt;
uniform sampler2D _Decal;
uniform float _DecalOn;
uniform vec4 _Emit_color;
uniform float _glitter_strength;
uniform float _Shiny;
uniform float _Gloss;
uniform vec3 rs_LightColor;
uniform vec3 rs_Ambient;
uniform float rs_Time;
out vec4 fragColor;

// A hash without sin: a handful of multiply-adds where sin costs a polynomial on a software
// rasteriser. Kept at high precision so cell values do not repeat on phones.
float hash(highp vec3 p) {
    p = fract(p * 0.1031);
    p += dot(p, p.zyx + 31.32);
    return fract((p.x + p.y) * p.z);
}
float noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x),
                   mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                   mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

void main() {
#ifdef RS_UNTEXTURED
    vec4 base = _Color * v_color;
#else
    vec4 base = texture(_MainTex, v_uv) * _Color * v_color;
#endif
    vec3 paint = mix(GLB_COLOR.rgb, GLB_COLOR_2.rgb, clamp(GLB_FLOAT, 0.0, 1.0));
    vec3 albedo = paint * base.rgb;
    if (_DecalOn > 0.0) {
        vec4 decal = texture(_Decal, v_uv);
        albedo = mix(albedo, decal.rgb, decal.a * min(_DecalOn, 1.0));
    }

    // A clean car (dirt at or below zero) shows no speckles, so the noise is only paid for on a
    // dirty one; the branch is on a uniform, taken alike by every fragment of a draw.
    float dirt = 0.0;
    if (_GlobalCarDirt > 0.0) {
        // Speckles appear where the noise falls under the dirt level, so more dirt covers more paint.
        float n = noise(v_local * 5.0) * 0.6 + noise(v_local * 19.0) * 0.4;
        dirt = smoothstep(n - 0.06, n + 0.06, _GlobalCarDirt * 1.7) * clamp(_GlobalCarDirt * 20.0, 0.0, 1.0);
        vec3 mud = vec3(0.43, 0.31, 0.19) * (0.8 + 0.25 * noise(v_local * 47.0));
        albedo = mix(albedo, mud, dirt * 0.92);
    }

    float gloss = _Gloss * (1.0 - dirt);
    // The 24th power by squaring: pow costs a logarithm and an exponential per pixel. Normal and
    // half vector are unit at the vertices; one normalisation of the product of their lengths
    // brings the cosine back where interpolation shortened them.
    float lengths = dot(v_normal, v_normal) * dot(v_half, v_half);
    float h2 = max(dot(v_normal, v_half), 0.0);
    h2 = h2 * h2 / max(lengths, 1e-4);
    h2 *= h2;
    float h8 = h2 * h2 * h2 * h2;
    float highlight = h8 * h8 * h8 * gloss;
    vec3 color = albedo * (rs_Ambient + rs_LightColor * v_diffuse) + rs_LightColor * highlight;

    if (_glitter_strength > 0.0) {
        float cell = hash(floor(v_local * 40.0) + floor(rs_Time * 3.0));
        float sparkle = smoothstep(0.93, 1.0, cell) * min(_glitter_strength, 1.0);
        color += vec3(1.0, 0.95, 0.8) * sparkle * 1.5;
    }
    color += albedo * 0.12 * _glitter_strength;
    color += vec3(0.55) * clamp(_Shiny, 0.0, 1.0);
    color += _Emit_color.rgb * _Emit_color.a;
    fragColor = vec4(color, base.a);
}
)";

std::shared_ptr<Shader> makeCar() {
    auto s = std::make_shared<Shader>("Car", kCarVertex, kCarFragment);
    s->setDefaultVector("_Color", Vec4(1.0f));
    s->setDefaultVector("_MainTex_ST", Vec4(1, 1, 0, 0));
    s->setDefaultVector("GLB_COLOR", Vec4(1.0f));
    s->setDefaultVector("GLB_COLOR_2", Vec4(1.0f));
    s->setDefaultFloat("GLB_FLOAT", 0.0f);
    s->setDefaultFloat("_GlobalCarDirt", -0.024f);
    s->setDefaultFloat("_DecalOn", 0.0f);
    s->setDefaultVector("_Emit_color", Vec4(0, 0, 0, 1));
    s->setDefaultFloat("_glitter_strength", 0.0f);
    s->setDefaultFloat("_Shiny", 0.0f);
    s->setDefaultFloat("_Gloss", 0.35f);
    return s;
}

std::shared_ptr<Shader> make(const char* name, const char* vertex, const char* fragment, bool transparent, CullMode cull) {
    auto s = std::make_shared<Shader>(name, vertex, fragment);
    s->setDefaultVector("_Color", Vec4(1.0f));
    s->setDefaultVector("_MainTex_ST", Vec4(1, 1, 0, 0));
    s->cull = cull;
    if (transparent) {
        s->blend = BlendMode::Alpha;
        s->depthWrite = false;
        s->renderQueue = kTransparentQueue;
    }
    return s;
}

// A round floor marker on a plane or quad: a bold rim over a faint disc. "_Arc2" is how many
// degrees of it, clockwise from the top, still show "_Color"; the rest shows "_FillColor".
const char* kArcFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform vec4 _Color;
uniform vec4 _FillColor;
uniform float _Arc2;
out vec4 fragColor;
void main() {
    vec2 p = v_uv * 2.0 - 1.0;
    float r = length(p);
    if (r > 1.0) discard;
    float a = degrees(atan(p.x, p.y));
    if (a < 0.0) a += 360.0;
    vec4 c = a < _Arc2 ? _Color : _FillColor;
    float rim = smoothstep(0.76, 0.8, r) * (1.0 - smoothstep(0.96, 1.0, r));
    fragColor = vec4(c.rgb, c.a * mix(0.3, 1.0, rim));
}
)";

std::shared_ptr<Shader> makeArc() {
    auto s = make("Arc", kMeshVertex, kArcFragment, true, CullMode::None);
    s->setDefaultVector("_FillColor", Vec4(1.0f, 0.8f, 0.2f, 1.0f));
    s->setDefaultFloat("_Arc2", 360.0f);
    return s;
}

std::shared_ptr<Shader> makeTread() {
    auto s = make("Tread", kTreadVertex, kTreadFragment, false, CullMode::Back);
    s->setDefaultFloat("_Float2", 0.0f);
    s->setDefaultFloat("_Bands", 9.0f);
    return s;
}

const char* kOverlayVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 rs_PixelToClip;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position * rs_PixelToClip - 1.0, 0.0, 1.0);
}
)";

const char* kOverlayFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D rs_Texture;
out vec4 fragColor;
void main() {
#ifdef RS_UNTEXTURED
    fragColor = v_color;
#else
    fragColor = texture(rs_Texture, v_uv) * v_color;
#endif
}
)";

// A full-target triangle at the far plane, so depth-tested after the opaque things it fills only
// the pixels they left; t is 1 at the top row of the target and 0 at the bottom.
const char* kSkyVertex = R"(#version 300 es
out float v_t;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_t = (1.0 - p.y) * 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in float v_t;
uniform vec4 rs_SkyTop;
uniform vec4 rs_SkyBottom;
out vec4 fragColor;
void main() {
    fragColor = mix(rs_SkyBottom, rs_SkyTop, clamp(v_t, 0.0, 1.0));
}
)";

// Clouds ray-marched through a slab of sky on a full-screen grid: "CamFrustum" holds the
// camera-space ray through each screen corner (column by corner index: top-left, top-right,
// bottom-left, bottom-right), "C2WMatrix" turns it into the world. The march runs per vertex of the
// grid, not per pixel: a software rasteriser pays for a per-pixel march with the whole frame, and
// soft clouds lose nothing at a few dozen pixels a cell. Each vertex's depth is where its ray enters
// the layer, so the layer hides the ground far below and what stands above it hides the layer.
const char* kRaymarchVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
uniform mat4 CamFrustum;
uniform mat4 C2WMatrix;
uniform mat4 rs_ViewProj;
uniform vec3 rs_CameraPos;
uniform float rs_Time;
uniform float _CloudBase;
uniform float _CloudTop;
out float v_alpha;
float hash(vec2 p) {
    p = fract(p * vec2(0.1031, 0.1030));
    p += dot(p, p.yx + 33.33);
    return fract((p.x + p.y) * p.x);
}
float noise(vec2 x) {
    vec2 i = floor(x);
    vec2 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
const int kSteps = 8;
void main() {
    vec3 top = mix(CamFrustum[0].xyz, CamFrustum[1].xyz, a_uv.x);
    vec3 bottom = mix(CamFrustum[2].xyz, CamFrustum[3].xyz, a_uv.x);
    vec3 dir = normalize((C2WMatrix * vec4(mix(top, bottom, a_uv.y), 0.0)).xyz);
    // Where the ray enters and leaves the slab between the two heights (from above or below).
    float dy = abs(dir.y) < 1e-3 ? 1e-3 : dir.y;
    float enter = (_CloudBase - rs_CameraPos.y) / dy;
    float leave = (_CloudTop - rs_CameraPos.y) / dy;
    float t0 = max(min(enter, leave), 0.0);
    float t1 = min(max(enter, leave), 600.0);
    float alpha = 0.0;
    if (t1 > t0) {
        float stepLength = (t1 - t0) / float(kSteps);
        vec2 drift = vec2(rs_Time * 1.5, rs_Time * 0.4);
        for (int i = 0; i < kSteps; ++i) {
            vec3 p = rs_CameraPos + dir * (t0 + stepLength * (float(i) + 0.5));
            float density = smoothstep(0.5, 0.8, noise((p.xz + drift) * 0.05));
            alpha += (1.0 - alpha) * density * min(stepLength * 0.25, 1.0);
        }
    }
    v_alpha = alpha;
    vec4 entry = rs_ViewProj * vec4(rs_CameraPos + dir * max(t0, 0.5), 1.0);
    gl_Position = vec4(a_position.xy, clamp(entry.z / entry.w, -1.0, 0.99999), 1.0);
}
)";

const char* kRaymarchFragment = R"(#version 300 es
precision mediump float;
in float v_alpha;
uniform vec4 _Color;
out vec4 fragColor;
void main() {
    fragColor = vec4(_Color.rgb, v_alpha * _Color.a);
}
)";

std::shared_ptr<Shader> makeRaymarchClouds() {
    auto s = make("RaymarchClouds", kRaymarchVertex, kRaymarchFragment, true, CullMode::None);
    s->setDefaultVector("_Color", Vec4(1.0f, 1.0f, 1.0f, 0.9f));
    s->setDefaultFloat("_CloudBase", -14.0f);
    s->setDefaultFloat("_CloudTop", -6.0f);
    s->depthWrite = false;
    return s;
}

}  // namespace

ShaderSource overlayShaderSource() { return {kOverlayVertex, kOverlayFragment}; }
ShaderSource skyShaderSource() { return {kSkyVertex, kSkyFragment}; }

std::shared_ptr<Shader> Shader::find(std::string_view name) {
    static const std::unordered_map<std::string_view, std::shared_ptr<Shader>> builtins = {
        {"Lit", make("Lit", kLitVertex, kLitFragment, false, CullMode::Back)},
        {"Unlit", make("Unlit", kMeshVertex, kUnlitFragment, false, CullMode::Back)},
        {"Transparent", make("Transparent", kMeshVertex, kUnlitFragment, true, CullMode::Back)},
        {"Sprite", make("Sprite", kMeshVertex, kUnlitFragment, true, CullMode::None)},
        {"Text", make("Text", kMeshVertex, kTextFragment, true, CullMode::None)},
        {"Car", makeCar()},
        {"Arc", makeArc()},
        {"Tread", makeTread()},
        {"RaymarchClouds", makeRaymarchClouds()},
    };
    auto it = builtins.find(name);
    return it == builtins.end() ? nullptr : it->second;
}

}  // namespace rs
