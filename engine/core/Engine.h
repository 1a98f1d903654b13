#pragma once
// Module core: game objects, components, transforms, scenes, time, the frame loop, the random
// source, destruction and Ref handles. Backends: none. Frame stage: runs every stage in order; its
// own parts are Start, Update, Timers, LateUpdate and the end-of-frame destruction.
#include <cassert>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace rs {

// The points of a frame, in the order they run.
// PreRender is where systems prepare what Render draws (the interface's draw list, say).
enum class FrameStage { Input, Start, Update, Timers, Tweens, LateUpdate, Physics, PreRender, Render, EndOfFrame };

// An engine-wide service with a part in the frame (tweens, physics, rendering ...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void onStage(FrameStage) {}
    virtual void onUnloadUnusedAssets() {}
};

// Owns the objects, scenes, clocks and systems, and runs the frame loop. One engine is current at a
// time on each thread (its most recently constructed live one); game code reaches it through
// Engine::current().
namespace detail {
size_t nextSystemSlot();
// Each system type's place in an engine's lookup table, the same in every engine.
template <class S>
size_t systemSlot() {
    static const size_t slot = nextSystemSlot();
    return slot;
}
}  // namespace detail

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool hasCurrent();

    GameObject& createGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Deferred: takes effect at the end of the frame (at once outside a frame).
    void destroy(GameObject& object);
    void destroy(Component& component);
    void destroyImmediate(GameObject& object);
    void destroyImmediate(Component& component);
    // Moves the object's root into the persistent scene.
    void dontDestroyOnLoad(GameObject& object);

    // One frame of `realDelta` seconds, in the fixed stage order.
    void tick(double realDelta);
    void runFrames(int frames, double delta = 1.0 / 60.0);
    bool inFrame() const { return inFrame_; }
    FrameStage stage() const { return stage_; }

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return scenes_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }

    // Boot registers the engine-wide systems once, in the order each stage runs them. Once it has,
    // a system it did not register is a caller mistake; before it (tests, tools) a system is made
    // on first use.
    template <class... S>
    void registerSystems() {
        assert(!systemsRegistered_ && "engine: the systems are registered once, at boot");
        (system<S>(), ...);
        systemsRegistered_ = true;
    }
    // Systems are asked for many times a frame: by slot, not by hashing the type's name.
    template <class S>
    S& system() {
        const size_t slot = detail::systemSlot<S>();
        if (slot < bySlot_.size() && bySlot_[slot]) return static_cast<S&>(*bySlot_[slot]);
        assert(!systemsRegistered_ && "engine: a system was used that boot did not register");
        auto owned = std::make_unique<S>(*this);
        S& s = *owned;
        systems_.emplace(typeid(S), std::move(owned));
        systemOrder_.push_back(&s);
        if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
        bySlot_[slot] = &s;
        return s;
    }
    template <class S>
    S* findSystem() const {
        const size_t slot = detail::systemSlot<S>();
        return slot < bySlot_.size() ? static_cast<S*>(bySlot_[slot]) : nullptr;
    }

    // Application life cycle, raised by the platform driver.
    void applicationPause(bool paused);
    void applicationQuit();
    void lowMemory();
    void unloadUnusedAssets();
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Objects in creation order (destroyed ones excluded).
    std::vector<GameObject*> objects() const;
    GameObject* find(const std::string& name) const;  // active objects only
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_)
            if (o && !o->destroying() && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o && !o->destroying() && (includeInactive || o->activeInHierarchy()))
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    size_t objectCount() const;

    // While a batch is open, components added to active objects wait; closing the last batch
    // wakes them in order (awake, then onEnable). Scene builds and template instantiation use it.
    class AwakeBatch {
    public:
        explicit AwakeBatch(Engine& e) : engine_(e) { ++engine_.awakeSuspended_; }
        ~AwakeBatch() {
            if (--engine_.awakeSuspended_ == 0) engine_.flushPendingAwake();
        }
        AwakeBatch(const AwakeBatch&) = delete;
        AwakeBatch& operator=(const AwakeBatch&) = delete;

    private:
        Engine& engine_;
    };

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    void registerComponent(Component& c);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void flushPendingAwake();
    void destroyNow(GameObject& object);
    void destroyNow(Component& component);
    void runStage(FrameStage stage);
    void runStarts();
    void runUpdates(bool late);
    void runEndOfFrameDestruction();
    // The application life-cycle notices go to every awake, active and enabled component.
    template <class Notice>
    void notifyAwakeComponents(Notice&& notice);
    void collectGarbage();
    void destroyAllObjects();
    void destroyObjectsInScene(int scene);

    Time time_;
    SceneManager scenes_;
    Scheduler scheduler_;
    Random random_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order, which is also the update order
    // A frame visits only what can run: components enabled since the last start pass, and the
    // enabled ones that may have an update (kept in creation order; joiners wait for the next pass).
    std::vector<Component*> toStart_, updateList_, joining_;
    uint64_t nextSerial_ = 0;
    void enlist(Component& c);
    void mergeJoining();
    std::vector<std::unique_ptr<GameObject>> deadObjects_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    std::vector<Ref<Component>> pendingAwake_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemOrder_;
    std::vector<EngineSystem*> bySlot_;
    int awakeSuspended_ = 0;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool shuttingDown_ = false;
    bool systemsRegistered_ = false;
    FrameStage stage_ = FrameStage::EndOfFrame;
    Engine* previous_ = nullptr;
};

}  // namespace rs
