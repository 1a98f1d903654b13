/*
 * Holds the state of one scene node and answers component queries over it, its descendants and its
 * ancestors. Components enter through addComponent, which hands ownership to attach, and queries
 * then scan the owned list in attachment order, skipping those flagged destroyed. Two flags
 * describe activity: the object's own wish and the effective result, which also depends on the
 * parent and is recomputed whenever either changes.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace rs {

class Engine;

// A node of the scene: name, tag, layer, active flag, transform and components.
// Created and owned by the Engine; keep a Ref<GameObject> across frames, never a raw pointer.
class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    // False when any ancestor is inactive, even if activeSelf() is true, once the change has been
    // passed down.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return engine_; }
    // Scene handle this object belongs to (its root's scene).
    int scene() const;
    bool destroying() const { return destroying_; }
    // Counts deactivations in the hierarchy; work bound to an activation compares it.
    long long activationEpoch() const { return activationEpoch_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before ownership moves. On an active object attach activates the component before
        // the caller receives this reference, so setup done on the returned value comes after
        // activation.
        T& c = *owned;
        attach(std::move(owned));
        return c;
    }
    template <class T>
    T* getComponent() const {
        // The dynamic_cast lets T be a base class or interface as well as the exact type; the
        // earliest attached match wins.
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first over this object and its descendants; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        // An inactive object hides only its own components here; the search still goes on into its
        // children.
        if (activeInHierarchy_ || includeInactive)
            if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {
        // Starts with this object, not its parent, and ignores active flags.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    // Private, so only this class and its friends can create one.
    GameObject(Engine& engine, std::string name);

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Prunes the whole branch, unlike getComponentInChildren, which keeps descending.
        if (!activeInHierarchy_ && !includeInactive) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().collectInChildren(out, includeInactive);
    }
    void attach(std::unique_ptr<Component> component);
    void onParentChanged();
    void refreshActiveInHierarchy();
    void awakeComponents();

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached so reads need no walk up the tree; refreshActiveInHierarchy is what keeps it current.
    bool activeInHierarchy_ = true;
    // While set, attach activates nothing and refreshActiveInHierarchy returns at once.
    bool destroying_ = false;
    long long activationEpoch_ = 0;
    size_t slot_ = 0;  // index in the engine's object list
    int scene_ = 0;
    Transform transform_;
    // Declared last, so components are destroyed first, while the transform and name still exist.
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace rs
