// The shaders that come with the engine.
#include <unordered_map>

#include "engine/render/Shader.h"

namespace rs {
namespace {

const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 rs_Model;
uniform mat4 rs_ViewProj;
uniform mat3 rs_NormalMatrix;
uniform vec4 _MainTex_ST;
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

const char* kLitFragment = R"(#version 300 es
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec3 rs_LightDir;
uniform vec3 rs_LightColor;
uniform vec3 rs_Ambient;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    float diffuse = max(dot(normalize(v_normal), -rs_LightDir), 0.0);
    fragColor = vec4(albedo.rgb * (rs_Ambient + rs_LightColor * diffuse), albedo.a);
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
    fragColor = texture(_MainTex, v_uv) * _Color * v_color;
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

std::shared_ptr<Shader> make(const char* name, const char* fragment, bool transparent, CullMode cull) {
    auto s = std::make_shared<Shader>(name, kMeshVertex, fragment);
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

}  // namespace

std::shared_ptr<Shader> Shader::find(std::string_view name) {
    static const std::unordered_map<std::string_view, std::shared_ptr<Shader>> builtins = {
        {"Lit", make("Lit", kLitFragment, false, CullMode::Back)},
        {"Unlit", make("Unlit", kUnlitFragment, false, CullMode::Back)},
        {"Transparent", make("Transparent", kUnlitFragment, true, CullMode::Back)},
        {"Sprite", make("Sprite", kUnlitFragment, true, CullMode::None)},
        {"Text", make("Text", kTextFragment, true, CullMode::None)},
    };
    auto it = builtins.find(name);
    return it == builtins.end() ? nullptr : it->second;
}

}  // namespace rs
