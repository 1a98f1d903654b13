/*
 * Stores a material's own values as a list of id and value pairs. The typed setters wrap their
 * argument in a ShaderValue and go through set(), while getFloat, getVector and getTexture go
 * through resolve(), so they also see globals and shader defaults.
 */
#include "engine/render/Material.h"

#include <stdexcept>
#include <string>

namespace rs {

// resolve() uses shader_ unchecked, so null is refused here.
Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
    if (!shader_) throw std::invalid_argument("a material needs a shader");
}

std::shared_ptr<Material> Material::create(std::string_view shaderName, const Vec4& color) {
    auto shader = Shader::find(shaderName);
    if (!shader) throw std::invalid_argument("no built-in shader named " + std::string(shaderName));
    auto m = std::make_shared<Material>(std::move(shader));
    m->setColor(color);
    return m;
}

int Material::colorId() {
    // Looked up once, on the first call; later calls skip the name lookup.
    static const int id = Shader::propertyToId("_Color");
    return id;
}

int Material::mainTexId() {
    static const int id = Shader::propertyToId("_MainTex");
    return id;
}

// The pointer leads into values_, so a set() that adds a property may invalidate it.
const ShaderValue* Material::findOwn(int property) const {
    for (const auto& [id, v] : values_)
        if (id == property) return &v;
    return nullptr;
}

void Material::set(int property, ShaderValue v) {
    // Replacing in place keeps one entry per id, which findOwn's first match relies on.
    for (auto& [id, old] : values_)
        if (id == property) {
            old = std::move(v);
            return;
        }
    values_.emplace_back(property, std::move(v));
}

void Material::setFloat(int property, float v) { set(property, {ShaderValue::Type::Float, Vec4(v, 0, 0, 0), nullptr}); }
void Material::setColor(int property, const Vec4& c) { set(property, {ShaderValue::Type::Color, c, nullptr}); }
void Material::setVector(int property, const Vec4& v) { set(property, {ShaderValue::Type::Vector, v, nullptr}); }
// Copies of a material share the matrix; setting it again swaps the pointer, so the other copies
// keep theirs.
void Material::setMatrix(int property, const Mat4& m) {
    set(property, {ShaderValue::Type::Matrix, Vec4(0.0f), nullptr, std::make_shared<const Mat4>(m)});
}
void Material::setTexture(int property, std::shared_ptr<Texture> t) {
    set(property, {ShaderValue::Type::Texture, Vec4(0.0f), std::move(t)});
}

const ShaderValue* Material::resolve(int property) const {
    if (const ShaderValue* v = findOwn(property)) return v;
    if (const ShaderValue* v = Shader::findGlobal(property)) return v;
    return shader_->findDefault(property);
}

// Reads x whatever the type: a colour gives its red.
float Material::getFloat(int property) const {
    const ShaderValue* v = resolve(property);
    return v ? v->value.x : 0.0f;
}

Vec4 Material::getVector(int property) const {
    const ShaderValue* v = resolve(property);
    return v ? v->value : Vec4(0.0f);
}

std::shared_ptr<Texture> Material::getTexture(int property) const {
    const ShaderValue* v = resolve(property);
    return v ? v->texture : nullptr;
}

}  // namespace rs
