/*
 * Converts typed fields to and from JSON, recording whatever does not fit as issues in a
 * FieldContext. FieldSet::read looks up each key of an object and hands its value to that field's
 * reader, which for the types here ends in a FieldCodec or in readNodePath. Those readers check
 * the JSON first, set their output only on success, and otherwise record an issue and return
 * false. FieldSet::write goes the other way, and writeNodePath produces the paths that
 * readNodePath walks. The functions at the end word messages and check template names.
 */
#include "engine/content/Fields.h"

#include <charconv>
#include <climits>

#include "engine/content/ComponentRegistry.h"

namespace rs {
namespace {

// Checks every element before storing the first, so [1, "a", 3] reports the pointer ending in /1
// and leaves the target as it was. `out` must point to N floats in a row; the vector codecs pass
// the address of x.
template <int N>
bool readNumbers(const Json& j, float* out, FieldContext& ctx, const JsonPointer& at, std::string_view what) {
    if (!j.is_array() || j.size() != N) return ctx.expected(at, what, j);
    for (int i = 0; i < N; ++i)
        if (!j[i].is_number()) return ctx.expected(at / i, "a number", j[i]);
    for (int i = 0; i < N; ++i) out[i] = j[i].get<float>();
    return true;
}

// A float widens to the JSON library's double without loss, so reading it back gives the same
// float.
Json numbers(const float* v, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i) a.push_back(v[i]);
    return a;
}

// "#RRGGBB" or "#RRGGBBAA"; alpha is 1 when left out.
bool parseHexColour(std::string_view s, Vec4& out) {
    // Length 7 or 9 leaves whole pairs of digits after the '#', which keeps the two-character
    // steps below inside the string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    Vec4 c{1.0f};
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        unsigned byte = 0;
        // from_chars stops quietly at the first non-digit: "1g" parses as 1 with `end` one short,
        // so `end` has to be checked too. "#FF8000" gives 1, 0.502, 0 and the preset alpha 1.
        auto [end, ec] = std::from_chars(s.data() + i, s.data() + i + 2, byte, 16);
        if (ec != std::errc{} || end != s.data() + i + 2) return false;
        c[static_cast<int>(k)] = static_cast<float>(byte) / 255.0f;
    }
    out = c;
    return true;
}

}  // namespace

// The pointer becomes text at once, since callers such as FieldSet::read go on changing the same
// pointer object.
void FieldContext::fail(const JsonPointer& at, std::string message) {
    issues.push_back({file, at.to_string(), std::move(message)});
}

bool FieldContext::expected(const JsonPointer& at, std::string_view what, const Json& got) {
    fail(at, "expected " + std::string(what) + ", got " + describeJson(got));
    return false;
}

// The result points into the field vector, so a later add() may invalidate it.
const FieldSet::Field* FieldSet::find(std::string_view name) const {
    for (const Field& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

// Carries on after a bad field so that one pass collects the issues of all of them. Fields read
// successfully keep their new values even when the result is false.
bool FieldSet::read(void* owner, const Json& object, FieldContext& ctx, const JsonPointer& at,
                    std::string_view ownerName) const {
    if (!object.is_object()) return ctx.expected(at, "an object", object);
    bool ok = true;
    // One pointer an object, each key pushed and popped: a copy of the path for every field costs
    // more than reading most fields.
    JsonPointer p = at;
    for (const auto& [key, value] : object.items()) {
        p.push_back(key);
        const Field* f = find(key);
        if (!f) {
            std::string known;
            for (const Field& k : fields_) known += (known.empty() ? "" : ", ") + k.name;
            ctx.fail(p, "unknown field \"" + key + "\" of " + std::string(ownerName) +
                            (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
            ok = false;
        } else {
            // The reader stands before `&& ok`; the other way round, one failure would skip the
            // reading of all later fields.
            ok = f->read(owner, value, ctx, p) && ok;
        }
        p.pop_back();
    }
    return ok;
}

// Json keeps insertion order, so keys come out in the order the fields were declared.
Json FieldSet::write(const void* owner, const WriteContext& w) const {
    Json object = Json::object();
    for (const Field& f : fields_) object[f.name] = f.write(owner, w);
    return object;
}

bool FieldCodec<bool>::read(const Json& j, bool& out, FieldContext& ctx, const JsonPointer& at) {
    if (!j.is_boolean()) return ctx.expected(at, expected(), j);
    out = j.get<bool>();
    return true;
}

bool FieldCodec<int>::read(const Json& j, int& out, FieldContext& ctx, const JsonPointer& at) {
    // The parser stores non-negative integers as unsigned and negative ones as signed, hence two
    // range checks: 3000000000 fails here, -5 passes below. A number written 2.0 is a float and
    // matches neither.
    if (j.is_number_unsigned() && j.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)) {
        out = static_cast<int>(j.get<unsigned long long>());
        return true;
    }
    if (j.is_number_integer() && !j.is_number_unsigned() && j.get<long long>() >= INT_MIN &&
        j.get<long long>() <= INT_MAX) {
        out = static_cast<int>(j.get<long long>());
        return true;
    }
    return ctx.expected(at, expected(), j);
}

bool FieldCodec<float>::read(const Json& j, float& out, FieldContext& ctx, const JsonPointer& at) {
    if (!j.is_number()) return ctx.expected(at, expected(), j);
    out = j.get<float>();
    return true;
}

bool FieldCodec<double>::read(const Json& j, double& out, FieldContext& ctx, const JsonPointer& at) {
    if (!j.is_number()) return ctx.expected(at, expected(), j);
    out = j.get<double>();
    return true;
}

bool FieldCodec<std::string>::read(const Json& j, std::string& out, FieldContext& ctx, const JsonPointer& at) {
    if (!j.is_string()) return ctx.expected(at, expected(), j);
    out = j.get<std::string>();
    return true;
}

bool FieldCodec<Vec2>::read(const Json& j, Vec2& out, FieldContext& ctx, const JsonPointer& at) {
    return readNumbers<2>(j, &out.x, ctx, at, expected());
}
Json FieldCodec<Vec2>::write(const Vec2& v, const WriteContext&) { return numbers(&v.x, 2); }

bool FieldCodec<Vec3>::read(const Json& j, Vec3& out, FieldContext& ctx, const JsonPointer& at) {
    return readNumbers<3>(j, &out.x, ctx, at, expected());
}
Json FieldCodec<Vec3>::write(const Vec3& v, const WriteContext&) { return numbers(&v.x, 3); }

bool FieldCodec<Vec4>::read(const Json& j, Vec4& out, FieldContext& ctx, const JsonPointer& at) {
    if (j.is_string()) {
        if (parseHexColour(j.get_ref<const std::string&>(), out)) return true;
        return ctx.expected(at, expected(), j);
    }
    return readNumbers<4>(j, &out.x, ctx, at, expected());
}
Json FieldCodec<Vec4>::write(const Vec4& v, const WriteContext&) { return numbers(&v.x, 4); }

// An empty path skips the loop and yields the root. Empty segments are ignored, so "body//wheel/"
// means the same as "body/wheel".
bool readNodePath(const Json& j, GameObject*& out, FieldContext& ctx, const JsonPointer& at) {
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) return ctx.expected(at, "a node path string or null", j);
    const std::string& path = j.get_ref<const std::string&>();
    if (!ctx.root) {
        ctx.fail(at, "node path \"" + path + "\" has no template root to start from");
        return false;
    }
    // Walked by hand rather than with Transform::find so that two siblings of one name, which
    // would make the path mean the first of them silently, are reported.
    const Transform* node = &ctx.root->transform();
    std::string_view rest = path;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        // No break at the first match: the remaining siblings must be compared to detect a second
        // one of that name.
        for (const Transform* c : node->children()) {
            if (c->gameObject().name() != name) continue;
            if (next) {
                ctx.fail(at, "node path \"" + path + "\" is ambiguous: \"" + node->gameObject().name() +
                                 "\" has two children named \"" + std::string(name) + "\"");
                return false;
            }
            next = c;
        }
        if (!next) {
            ctx.fail(at, "no node \"" + path + "\" in template \"" + ctx.root->name() + "\"");
            return false;
        }
        node = next;
    }
    out = &node->gameObject();
    return true;
}

// Climbs from the node to the root, collecting names leaf first, then joins them in reverse:
// "wheel", "body" becomes "body/wheel". The root itself gives "", while a missing node or root
// gives JSON null.
Json writeNodePath(const GameObject* node, const WriteContext& w) {
    if (!node || !w.root) return nullptr;
    std::vector<const std::string*> names;
    const Transform* t = &node->transform();
    for (; t && t != &w.root->transform(); t = t->parent()) names.push_back(&t->gameObject().name());
    if (!t) return nullptr;  // outside the tree: a path cannot say where it is
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
    return path;
}

std::string componentTypeName(const FieldContext& ctx, std::type_index type) {
    if (ctx.components)
        if (const ComponentRegistry::Entry* e = ctx.components->find(type)) return e->name;
    // Completes the caller's message as "has no matching component" when the type is not
    // registered.
    return "matching";
}

// `j` must already be known to be a string, as get<std::string>() throws on other types.
bool unknownAsset(const Json& j, FieldContext& ctx, const JsonPointer& at) {
    ctx.fail(at, "unknown asset \"" + j.get<std::string>() + "\"");
    return false;
}

// Without a hasTemplate function the name cannot be judged, so it passes.
std::string templateName(const std::string& name, const FieldContext& ctx) {
    if (name.empty() || !ctx.hasTemplate || ctx.hasTemplate(name)) return {};
    return "unknown template \"" + name + "\"";
}

// Stops at the first unknown name and adds its zero-based index, so a bad second entry reads
// "(item 1)".
std::string templateNames(const std::vector<std::string>& names, const FieldContext& ctx) {
    for (size_t i = 0; i < names.size(); ++i)
        if (std::string wrong = templateName(names[i], ctx); !wrong.empty())
            return wrong + " (item " + std::to_string(i) + ")";
    return {};
}

}  // namespace rs
