#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace rs {

// A field that names an asset (a mesh, a material, a clip ...); the loader resolves the name
// through the caller's AssetRegistry and keeps both.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::string name, std::shared_ptr<T> asset) : name_(std::move(name)), asset_(std::move(asset)) {}

    const std::string& name() const { return name_; }
    T* get() const { return asset_.get(); }
    T* operator->() const { return asset_.get(); }
    T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    const std::shared_ptr<T>& shared() const { return asset_; }

private:
    std::string name_;
    std::shared_ptr<T> asset_;
};

// Named assets by type, supplied by whoever owns them; content refers to them by name. An asset
// added lazily is made by its maker when first looked up, so start-up pays only for what the
// first screens use.
class AssetRegistry {
public:
    template <class T>
    void add(std::string name, std::shared_ptr<T> asset) {
        assets_[{typeid(T), std::move(name)}] = Entry{std::move(asset), nullptr};
    }
    template <class T>
    void addLazy(std::string name, std::function<std::shared_ptr<T>()> make) {
        assets_[{typeid(T), std::move(name)}] = Entry{nullptr, [make = std::move(make)] { return std::shared_ptr<void>(make()); }};
    }
    template <class T>
    std::shared_ptr<T> find(const std::string& name) const {
        auto it = assets_.find({typeid(T), name});
        if (it == assets_.end()) return nullptr;
        Entry& e = it->second;
        if (e.make) {
            e.asset = e.make();
            e.make = nullptr;
        }
        return std::static_pointer_cast<T>(e.asset);
    }
    template <class T>
    bool contains(const std::string& name) const {
        return assets_.count({typeid(T), name}) != 0;
    }

private:
    struct Entry {
        std::shared_ptr<void> asset;
        std::function<std::shared_ptr<void>()> make;  // set until the asset is made
    };
    mutable std::map<std::pair<std::type_index, std::string>, Entry> assets_;
};

}  // namespace rs
