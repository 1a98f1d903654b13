#pragma once
#include <array>
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace rs {

class ComponentRegistry;

// What a field reader needs besides the JSON: where it is (for messages), the node that paths are
// relative to, and the named assets. Problems are collected, not thrown, so a checker sees them all.
struct FieldContext {
    std::string file;
    GameObject* root = nullptr;
    const AssetRegistry* assets = nullptr;
    // False when only the names matter (a check): an asset is looked up by name and not made.
    bool makeAssets = true;
    const ComponentRegistry* components = nullptr;
    // Whether a template of that name exists, for fields that name one; null when nobody can say.
    std::function<bool(std::string_view)> hasTemplate;
    std::vector<ContentIssue> issues;

    void fail(const JsonPointer& at, std::string message);
    // Records "expected <what>, got <value>" and returns false, so readers can `return expected(...)`.
    bool expected(const JsonPointer& at, std::string_view what, const Json& got);
};

// Node paths are written relative to this root.
struct WriteContext {
    const GameObject* root = nullptr;
};

// How one field type reads from and writes to JSON. Specialised for every supported type.
template <class T>
struct FieldCodec;

template <class T>
concept Reflectable = requires(const Json& j, T& value, FieldContext& ctx, const JsonPointer& at,
                               const WriteContext& w) {
    { FieldCodec<T>::expected() } -> std::convertible_to<std::string>;
    { FieldCodec<T>::read(j, value, ctx, at) } -> std::same_as<bool>;
    { FieldCodec<T>::write(std::as_const(value), w) } -> std::same_as<Json>;
};

// The fields of one type, with the type erased: shared by the loader, the checker and the inspector.
class FieldSet {
public:
    struct Field {
        std::string name;
        std::string expected;  // what the JSON value must be
        std::function<bool(void* owner, const Json&, FieldContext&, const JsonPointer&)> read;
        std::function<Json(const void* owner, const WriteContext&)> write;
    };

    void add(Field field) { fields_.push_back(std::move(field)); }
    const std::vector<Field>& fields() const { return fields_; }
    const Field* find(std::string_view name) const;
    // Reads a JSON object of fields into `owner`; fields it does not name keep their values.
    bool read(void* owner, const Json& object, FieldContext& ctx, const JsonPointer& at,
              std::string_view ownerName) const;
    Json write(const void* owner, const WriteContext& w) const;

private:
    std::vector<Field> fields_;
};

// What a field's value must be beyond its type (a shader that exists, a road with a start): empty
// when it is, else what is wrong. The loader and the checker both read fields through it, so a
// rule holds alike at every start and in every check.
template <class F>
using FieldRule = std::string (*)(const F& value, const FieldContext& ctx);

// The typed side of a FieldSet: a type lists its fields once, in its static describe(FieldList<T>&).
template <class T>
class FieldList {
public:
    explicit FieldList(FieldSet& set) : set_(set) {}

    template <class F, class U>
        requires std::is_base_of_v<U, T>
    FieldList& field(std::string name, F U::*member, FieldRule<F> rule = nullptr) {
        static_assert(Reflectable<F>, "this field type cannot be read from content");
        set_.add({std::move(name), FieldCodec<F>::expected(),
                  [member, rule](void* owner, const Json& j, FieldContext& ctx, const JsonPointer& at) {
                      F& value = static_cast<T*>(owner)->*member;
                      if (!FieldCodec<F>::read(j, value, ctx, at)) return false;
                      if (!rule) return true;
                      std::string wrong = rule(value, ctx);
                      if (wrong.empty()) return true;
                      ctx.fail(at, std::move(wrong));
                      return false;
                  },
                  [member](const void* owner, const WriteContext& w) {
                      return FieldCodec<F>::write(static_cast<const T*>(owner)->*member, w);
                  }});
        return *this;
    }

    // The fields a base type declared, so a derived type lists only what it adds.
    template <class Base>
        requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>)
    FieldList& inherit();

private:
    FieldSet& set_;
};

template <class T>
concept Described = requires(FieldList<T>& list) { T::describe(list); };

template <class T>
const FieldSet& fieldsOf() {
    static const FieldSet set = [] {
        FieldSet s;
        if constexpr (Described<T>) {
            FieldList<T> list(s);
            T::describe(list);
        }
        return s;
    }();
    return set;
}

template <class T>
template <class Base>
    requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>)
FieldList<T>& FieldList<T>::inherit() {
    for (const FieldSet::Field& f : fieldsOf<Base>().fields())
        set_.add({f.name, f.expected,
                  [read = f.read](void* owner, const Json& j, FieldContext& ctx, const JsonPointer& at) {
                      return read(static_cast<Base*>(static_cast<T*>(owner)), j, ctx, at);
                  },
                  [write = f.write](const void* owner, const WriteContext& w) {
                      return write(static_cast<const Base*>(static_cast<const T*>(owner)), w);
                  }});
    return *this;
}

// An enum declares its names once, next to it, as a function found by argument lookup:
//   constexpr auto enumNames(Lane) { return std::array{EnumName{Lane::Left, "Left"}, ...}; }
template <class E>
struct EnumName {
    E value;
    std::string_view name;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { enumNames(e); };

// --- Codecs of the supported field types -------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static std::string expected() { return "a boolean"; }
    static bool read(const Json& j, bool& out, FieldContext& ctx, const JsonPointer& at);
    static Json write(const bool& v, const WriteContext&) { return v; }
};

template <>
struct FieldCodec<int> {
    static std::string expected() { return "an integer"; }
    static bool read(const Json& j, int& out, FieldContext& ctx, const JsonPointer& at);
    static Json write(const int& v, const WriteContext&) { return v; }
};

template <>
struct FieldCodec<float> {
    static std::string expected() { return "a number"; }
    static bool read(const Json& j, float& out, FieldContext& ctx, const JsonPointer& at);
    static Json write(const float& v, const WriteContext&) { return v; }
};

template <>
struct FieldCodec<double> {
    static std::string expected() { return "a number"; }
    static bool read(const Json& j, double& out, FieldContext& ctx, const JsonPointer& at);
    static Json write(const double& v, const WriteContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string expected() { return "a string"; }
    static bool read(const Json& j, std::string& out, FieldContext& ctx, const JsonPointer& at);
    static Json write(const std::string& v, const WriteContext&) { return v; }
};

template <>
struct FieldCodec<Vec2> {
    static std::string expected() { return "an array of 2 numbers"; }
    static bool read(const Json& j, Vec2& out, FieldContext& ctx, const JsonPointer& at);
    static Json write(const Vec2& v, const WriteContext&);
};

template <>
struct FieldCodec<Vec3> {
    static std::string expected() { return "an array of 3 numbers"; }
    static bool read(const Json& j, Vec3& out, FieldContext& ctx, const JsonPointer& at);
    static Json write(const Vec3& v, const WriteContext&);
};

// Also a colour: "#RRGGBB" or "#RRGGBBAA" reads as components in [0, 1].
template <>
struct FieldCodec<Vec4> {
    static std::string expected() { return "an array of 4 numbers or a colour \"#RRGGBB\" or \"#RRGGBBAA\""; }
    static bool read(const Json& j, Vec4& out, FieldContext& ctx, const JsonPointer& at);
    static Json write(const Vec4& v, const WriteContext&);
};

template <NamedEnum E>
struct FieldCodec<E> {
    static std::string expected() {
        std::string names;
        for (const auto& n : enumNames(E{})) names += (names.empty() ? "" : ", ") + std::string(n.name);
        return "one of " + names;
    }
    static bool read(const Json& j, E& out, FieldContext& ctx, const JsonPointer& at) {
        if (j.is_string()) {
            const std::string& name = j.get_ref<const std::string&>();
            for (const auto& n : enumNames(E{}))
                if (n.name == name) {
                    out = n.value;
                    return true;
                }
        }
        return ctx.expected(at, expected(), j);
    }
    static Json write(const E& v, const WriteContext&) {
        for (const auto& n : enumNames(E{}))
            if (n.value == v) return std::string(n.name);
        return static_cast<std::underlying_type_t<E>>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string expected() { return "an array of " + FieldCodec<T>::expected(); }
    static bool read(const Json& j, std::vector<T>& out, FieldContext& ctx, const JsonPointer& at) {
        if (!j.is_array()) return ctx.expected(at, "an array", j);
        std::vector<T> items;
        items.reserve(j.size());
        bool ok = true;
        JsonPointer p = at;
        for (size_t i = 0; i < j.size(); ++i) {
            T item{};
            p.push_back(std::to_string(i));
            ok = FieldCodec<T>::read(j[i], item, ctx, p) && ok;
            p.pop_back();
            items.push_back(std::move(item));
        }
        if (ok) out = std::move(items);
        return ok;
    }
    static Json write(const std::vector<T>& v, const WriteContext& w) {
        Json a = Json::array();
        for (const T& item : v) a.push_back(FieldCodec<T>::write(item, w));
        return a;
    }
};

// A plain record with its own field list, written as a nested object.
template <class T>
    requires(Described<T> && !std::is_base_of_v<Component, T>)
struct FieldCodec<T> {
    static std::string expected() { return "an object"; }
    static bool read(const Json& j, T& out, FieldContext& ctx, const JsonPointer& at) {
        return fieldsOf<T>().read(&out, j, ctx, at, "this record");
    }
    static Json write(const T& v, const WriteContext& w) { return fieldsOf<T>().write(&v, w); }
};

// Node references: a path of child names from the template's root ("" is the root), or null.
bool readNodePath(const Json& j, GameObject*& out, FieldContext& ctx, const JsonPointer& at);
Json writeNodePath(const GameObject* node, const WriteContext& w);
std::string componentTypeName(const FieldContext& ctx, std::type_index type);

template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string expected() { return "a node path string or null"; }
    static bool read(const Json& j, Ref<GameObject>& out, FieldContext& ctx, const JsonPointer& at) {
        GameObject* node = nullptr;
        if (!readNodePath(j, node, ctx, at)) return false;
        out = node;
        return true;
    }
    static Json write(const Ref<GameObject>& v, const WriteContext& w) { return writeNodePath(v.get(), w); }
};

// A component on a node: the node's first component of that type.
template <class C>
    requires std::is_base_of_v<Component, C>
struct FieldCodec<Ref<C>> {
    static std::string expected() { return "a node path string or null"; }
    static bool read(const Json& j, Ref<C>& out, FieldContext& ctx, const JsonPointer& at) {
        GameObject* node = nullptr;
        if (!readNodePath(j, node, ctx, at)) return false;
        C* c = node ? node->getComponent<C>() : nullptr;
        if (node && !c) {
            ctx.fail(at, "node \"" + j.get<std::string>() + "\" has no " + componentTypeName(ctx, typeid(C)) +
                             " component");
            return false;
        }
        out = c;
        return true;
    }
    static Json write(const Ref<C>& v, const WriteContext& w) {
        return writeNodePath(v ? &v->gameObject() : nullptr, w);
    }
};

bool unknownAsset(const Json& j, FieldContext& ctx, const JsonPointer& at);

// Rules for fields that name templates: an empty name names none.
std::string templateName(const std::string& name, const FieldContext& ctx);
std::string templateNames(const std::vector<std::string>& names, const FieldContext& ctx);

template <class T>
struct FieldCodec<AssetRef<T>> {
    static std::string expected() { return "an asset name string or null"; }
    static bool read(const Json& j, AssetRef<T>& out, FieldContext& ctx, const JsonPointer& at) {
        if (j.is_null()) {
            out = {};
            return true;
        }
        if (!j.is_string()) return ctx.expected(at, expected(), j);
        const std::string& name = j.get_ref<const std::string&>();
        if (!ctx.makeAssets) {
            if (!ctx.assets || !ctx.assets->contains<T>(name)) return unknownAsset(j, ctx, at);
            out = AssetRef<T>(name, nullptr);
            return true;
        }
        std::shared_ptr<T> asset = ctx.assets ? ctx.assets->find<T>(name) : nullptr;
        if (!asset) return unknownAsset(j, ctx, at);
        out = AssetRef<T>(name, std::move(asset));
        return true;
    }
    static Json write(const AssetRef<T>& v, const WriteContext&) {
        return v.name().empty() ? Json() : Json(v.name());
    }
};

}  // namespace rs
