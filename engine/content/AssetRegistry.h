#pragma once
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

// Named assets by type, supplied by whoever owns them; content refers to them by name.
class AssetRegistry {
public:
    template <class T>
    void add(std::string name, std::shared_ptr<T> asset) {
        assets_[{typeid(T), std::move(name)}] = std::move(asset);
    }
    template <class T>
    std::shared_ptr<T> find(const std::string& name) const {
        auto it = assets_.find({typeid(T), name});
        return it == assets_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    bool contains(const std::string& name) const {
        return assets_.count({typeid(T), name}) != 0;
    }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
};

}  // namespace rs
