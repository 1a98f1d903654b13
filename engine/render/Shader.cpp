/*
 * Holds shader sources with their default values, and the process-wide tables of property names
 * and global values. propertyToId turns a name into a small integer, which then indexes the
 * globals and is the search key in a shader's defaults. The name table is locked and shader ids
 * are atomic; globals and defaults take no lock of their own.
 */
#include "engine/render/Shader.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rs {
namespace {

// Starts at 1, so 0 is not handed out as a shader id.
std::atomic<uint64_t> g_nextShaderId{1};

// Content is checked on several threads, and reading a material names its properties: the table is
// locked, and names never move once given out.
struct PropertyRegistry {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    // A deque keeps references valid when it grows at the end, so propertyName can return one that
    // outlives its lock.
    std::deque<std::string> names;
};
PropertyRegistry& registry() {
    static PropertyRegistry r;
    return r;
}

// Indexed by property id; a null slot means the value was never set.
std::vector<std::unique_ptr<ShaderValue>>& globals() {
    static std::vector<std::unique_ptr<ShaderValue>> g;
    return g;
}

void setGlobal(int property, ShaderValue v) {
    if (property < 0) return;
    auto& g = globals();
    // Setting id 7 in a table of three grows it to eight slots, with 3 to 6 left null.
    if (static_cast<size_t>(property) >= g.size()) g.resize(property + 1);
    // Replaces the object, so a pointer from findGlobal for this property ends here; those for
    // other properties survive, even when the table grows.
    g[property] = std::make_unique<ShaderValue>(std::move(v));
}

}  // namespace

// The marker search reads the stored fragment_, so that member must be declared before
// untexturedForm_.
Shader::Shader(std::string name, std::string vertexSource, std::string fragmentSource)
    : name_(std::move(name)),
      vertex_(std::move(vertexSource)),
      fragment_(std::move(fragmentSource)),
      untexturedForm_(fragment_.find("RS_UNTEXTURED") != std::string::npos),
      id_(g_nextShaderId++) {}

void Shader::setDefault(int property, const ShaderValue& value) {
    for (auto& [id, v] : defaults_)
        if (id == property) {
            v = value;
            return;
        }
    defaults_.emplace_back(property, value);
}

void Shader::setDefaultFloat(std::string_view property, float v) {
    setDefault(propertyToId(property), {ShaderValue::Type::Float, Vec4(v, 0, 0, 0), nullptr});
}

void Shader::setDefaultVector(std::string_view property, const Vec4& v) {
    setDefault(propertyToId(property), {ShaderValue::Type::Vector, v, nullptr});
}

const ShaderValue* Shader::findDefault(int property) const {
    for (const auto& [id, v] : defaults_)
        if (id == property) return &v;
    return nullptr;
}

int Shader::propertyToId(std::string_view name) {
    PropertyRegistry& r = registry();
    const std::lock_guard lock(r.mutex);
    // Lookup and insertion share one lock, so two threads asking for a new name get the same id.
    // The id is the name's index in names, counting from 0.
    auto it = r.ids.find(std::string(name));
    if (it != r.ids.end()) return it->second;
    const int id = static_cast<int>(r.names.size());
    r.names.emplace_back(name);
    r.ids.emplace(std::string(name), id);
    return id;
}

const std::string& Shader::propertyName(int id) {
    static const std::string none;
    PropertyRegistry& r = registry();
    const std::lock_guard lock(r.mutex);
    return id >= 0 && static_cast<size_t>(id) < r.names.size() ? r.names[id] : none;
}

void Shader::setGlobalFloat(int property, float v) { setGlobal(property, {ShaderValue::Type::Float, Vec4(v, 0, 0, 0), nullptr}); }
void Shader::setGlobalColor(int property, const Vec4& c) { setGlobal(property, {ShaderValue::Type::Color, c, nullptr}); }
void Shader::setGlobalVector(int property, const Vec4& v) { setGlobal(property, {ShaderValue::Type::Vector, v, nullptr}); }
void Shader::setGlobalTexture(int property, std::shared_ptr<Texture> t) {
    setGlobal(property, {ShaderValue::Type::Texture, Vec4(0.0f), std::move(t)});
}

const ShaderValue* Shader::findGlobal(int property) {
    const auto& g = globals();
    if (property < 0 || static_cast<size_t>(property) >= g.size()) return nullptr;
    return g[property].get();
}

float Shader::getGlobalFloat(int property) {
    const ShaderValue* v = findGlobal(property);
    // The type is not checked: a vector global yields its x, and an unset one yields 0.
    return v ? v->value.x : 0.0f;
}

Vec4 Shader::getGlobalVector(int property) {
    const ShaderValue* v = findGlobal(property);
    return v ? v->value : Vec4(0.0f);
}

// Drops the values only; property ids stay valid, but pointers from findGlobal do not.
void Shader::clearGlobals() { globals().clear(); }

}  // namespace rs
