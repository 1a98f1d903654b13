#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace rs {

// One value a material or the global table can hold.
struct ShaderValue {
    enum class Type { Float, Color, Vector, Texture, Matrix };
    Type type = Type::Float;
    Vec4 value{0.0f};  // a float uses x
    std::shared_ptr<Texture> texture;
    std::shared_ptr<const Mat4> matrix;  // set for a matrix only: most values are small
};

enum class BlendMode {
    Opaque,
    Alpha,     // straight alpha over what is there
    Additive,  // adds colour times alpha
    Multiply,  // what is there times the colour (and alpha times alpha)
};
enum class CullMode { Back, Front, None };

// Draw order groups: below kTransparentQueue draws front to back, from it on back to front.
inline constexpr int kOpaqueQueue = 2000;
inline constexpr int kTransparentQueue = 3000;

// A GPU program written in GLSL ES 3.00 plus its fixed-function state.
// Uniforms named rs_* are supplied by the renderer (rs_Model, rs_ViewProj, rs_NormalMatrix,
// rs_CameraPos, rs_LightDir, rs_LightColor, rs_Ambient, rs_Time); every other uniform is a
// material property of the same name, looked up on the material, then in the global table,
// then in the shader's defaults, else zero (samplers get white).
// Vertex inputs: location 0 position, 1 normal, 2 uv, 3 colour.
class Shader {
public:
    Shader(std::string name, std::string vertexSource, std::string fragmentSource);

    const std::string& name() const { return name_; }
    const std::string& vertexSource() const { return vertex_; }
    const std::string& fragmentSource() const { return fragment_; }
    uint64_t id() const { return id_; }
    // A fragment source that tests RS_UNTEXTURED has a cheaper form for materials without a
    // "_MainTex": the device compiles it with that name defined and skips the white-texel fetch.
    bool hasUntexturedForm() const { return untexturedForm_; }

    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool depthTest = true;
    bool depthWrite = true;
    int renderQueue = kOpaqueQueue;

    void setDefault(int property, const ShaderValue& value);
    void setDefaultFloat(std::string_view property, float v);
    void setDefaultVector(std::string_view property, const Vec4& v);
    const ShaderValue* findDefault(int property) const;

    // Property names become small integer ids once, for the whole process.
    static int propertyToId(std::string_view name);
    static const std::string& propertyName(int id);

    // The global table materials fall back to.
    static void setGlobalFloat(int property, float v);
    static void setGlobalColor(int property, const Vec4& c);
    static void setGlobalVector(int property, const Vec4& v);
    static void setGlobalTexture(int property, std::shared_ptr<Texture> t);
    static float getGlobalFloat(int property);
    static Vec4 getGlobalVector(int property);
    static const ShaderValue* findGlobal(int property);
    static void clearGlobals();

    // The shaders that come with the engine: "Lit", "Unlit", "Transparent", "Sprite", "Text", "Car".
    // Lit, Unlit, Transparent and Car read "_Color", "_MainTex" and "_MainTex_ST"; Car also reads
    // the paint values (see BuiltinShaders.cpp).
    static std::shared_ptr<Shader> find(std::string_view name);

private:
    std::string name_;
    std::string vertex_;
    std::string fragment_;
    bool untexturedForm_ = false;
    uint64_t id_;
    std::vector<std::pair<int, ShaderValue>> defaults_;
};

}  // namespace rs
