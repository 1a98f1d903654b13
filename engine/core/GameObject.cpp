/*
 * Attaches components and keeps an object's effective active flag and scene in step with its
 * ancestors. A flag change runs down the tree: the object's own components first, then its
 * children, which read the parent's already updated flag. Component hooks can change the object
 * partway, so the loops recheck state or work on copies.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

namespace rs {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

int GameObject::scene() const { return scene_; }

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Set before the engine sees the component. The reference stays valid because moving the
    // unique_ptr does not move the component.
    c.owner_ = this;
    components_.push_back(std::move(component));
    engine_.registerComponent(c);
    if (activeInHierarchy_ && !destroying_) engine_.activateComponent(c);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void GameObject::onParentChanged() {
    // Without a parent the object keeps the scene it had.
    if (const Transform* p = transform_.parent()) {
        const int scene = p->gameObject().scene_;
        // The whole subtree now belongs to the new parent's scene.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->scene_ = scene;
            for (Transform* c : o->transform_.children()) stack.push_back(&c->gameObject());
        }
    }
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    if (destroying_) return;
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Raised before the deactivation hooks run, so they already see work from the ended activation
    // as stale.
    if (!now) ++activationEpoch_;
    // Components of this object first, then the children, as a scene would.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroyed_) continue;
        if (now)
            engine_.activateComponent(c);
        else
            engine_.deactivateComponent(c);
        if (activeInHierarchy_ != now) return;  // a hook flipped us back; that call finished the job
    }
    // Copied because hooks in one child may reparent objects and change the list.
    const std::vector<Transform*> children = transform_.children();
    for (Transform* c : children) c->gameObject().refreshActiveInHierarchy();
}

}  // namespace rs
