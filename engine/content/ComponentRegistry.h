/*
 * Maps component type names, and the C++ types behind them, to what is needed to create a
 * component and to read or write its fields as JSON. registerComponent captures the concrete type
 * in small functions, so later callers work through Entry with plain Component references. The
 * returned Entry pointers belong to the registry.
 */
#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"

namespace rs {

// Component types content can name: type name -> factory and field list.
class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type;
        std::function<Component&(GameObject&)> create;
        std::function<void*(Component&)> self;  // the component as the type its fields were declared on
        const FieldSet* fields;

        bool readFields(Component& c, const Json& object, FieldContext& ctx, const JsonPointer& at) const {
            // The field functions cast their void pointer straight to the registered type, so self
            // must convert first; a Component's address need not be the same.
            return fields->read(self(c), object, ctx, at, name);
        }
        Json writeFields(const Component& c, const WriteContext& w = {}) const {
            // The cast only satisfies self's signature; writing takes the owner as const.
            return fields->write(self(const_cast<Component&>(c)), w);
        }
    };

    template <class T>
        requires(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>)
    void registerComponent(std::string name) {
        if (byName_.count(name)) throw std::invalid_argument("component type \"" + name + "\" is registered twice");
        auto [it, added] = byName_.emplace(
            name, Entry{name, typeid(T), [](GameObject& o) -> Component& { return o.addComponent<T>(); },
                        [](Component& c) -> void* { return static_cast<T*>(&c); }, &fieldsOf<T>()});
        // Map nodes do not move, so this address survives later registrations. A type registered
        // under a second name keeps its first entry here.
        byType_.emplace(typeid(T), &it->second);
    }

    const Entry* find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &it->second;
    }
    const Entry* find(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : it->second;
    }
    // Matches the exact type: a class derived from a registered one needs its own registration.
    const Entry* entryOf(const Component& c) const { return find(typeid(c)); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [n, e] : byName_) out.push_back(n);
        return out;
    }

private:
    std::map<std::string, Entry, std::less<>> byName_;
    std::unordered_map<std::type_index, const Entry*> byType_;
};

}  // namespace rs
