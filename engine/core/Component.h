#pragma once
#include <cstdint>

#include "engine/core/Object.h"

namespace rs {

class GameObject;
class Transform;
class Engine;

// A behaviour attached to a game object. The engine calls the hooks:
// awake (once, when first active), onEnable/onDisable, start (once, before the first update),
// update, lateUpdate, onDestroy, trigger contacts and the application events.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // A class without its own update (or lateUpdate) is found out on the first call, which lands
    // here, and is not called again: most components have neither, and a frame should not visit
    // them. An override therefore never calls these.
    virtual void update() { noUpdate_ = true; }
    virtual void lateUpdate() { noLateUpdate_ = true; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    // Trigger contacts; `other` is the other object's collider component.
    virtual void onTriggerEnter(Component& /*other*/) {}
    virtual void onTriggerExit(Component& /*other*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}
    virtual void onLowMemory() {}

private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
    bool destroyed_ = false;
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    bool listed_ = false;  // in the engine's list of enabled components
    uint64_t serial_ = 0;  // creation order
};

}  // namespace rs
