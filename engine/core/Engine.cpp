/*
 * Runs the life of objects and their components, from creation through the hooks to the freeing of
 * memory, and drives the frame that orders it all. Enabling a component puts it on the start list
 * and, if it may have an update, on a joining list that the next update pass merges in creation
 * order. Destruction has two steps: destroyNow runs the hooks and marks things dead, and
 * collectGarbage later purges the raw pointer lists and frees the memory. In between, dead objects
 * leave null entries in objects_, so each loop over it has to test for null.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "engine/core/Log.h"

namespace rs {
namespace {
// One a thread: a content check builds in private engines on worker threads.
thread_local Engine* g_current = nullptr;
}

// One counter for the whole process. It is atomic because engines on different threads may ask for
// their first slots at the same moment.
size_t detail::nextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

// The engine that was current is remembered, so that a private engine can be built inside
// another's lifetime and hand back on destruction.
Engine::Engine() : scenes_(*this), scheduler_(time_) {
    previous_ = g_current;
    g_current = this;
}

Engine::~Engine() {
    shuttingDown_ = true;
    // Objects go first, while the systems still exist and this engine is still the current one,
    // because their onDisable and onDestroy hooks may use both. The two lists of plain system
    // pointers are then emptied before their owner, systems_.
    destroyAllObjects();
    collectGarbage();
    systemOrder_.clear();
    bySlot_.clear();
    systems_.clear();
    if (g_current == this) g_current = previous_;
}

Engine& Engine::current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::hasCurrent() { return g_current != nullptr; }

GameObject& Engine::createGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& o = *objects_.back();
    // The index lets destroyNow find the owning pointer without a search. It stays right until
    // collectGarbage closes gaps and renumbers.
    o.slot_ = objects_.size() - 1;
    o.scene_ = scenes_.targetScene();
    if (parent) o.transform().setParent(parent, false);
    return o;
}

// Serials only rise, so appending keeps components_ in creation order, and the other lists sort by
// the same number.
void Engine::registerComponent(Component& c) {
    c.serial_ = nextSerial_++;
    components_.push_back(&c);
}

// toStart_ may hold a component twice, if it is disabled and enabled again before the start pass;
// runStarts copes with that. listed_ keeps the update list free of such doubles, since there each
// entry would mean another call.
void Engine::enlist(Component& c) {
    if (!c.started_) toStart_.push_back(&c);
    if (!c.listed_ && !(c.noUpdate_ && c.noLateUpdate_)) {
        c.listed_ = true;
        joining_.push_back(&c);
    }
}

// Both halves must be sorted by serial for the merge: with 1, 4, 9 in the list and 7, 2 joining,
// the joiners become 2, 7 and the result is 1, 2, 4, 7, 9.
void Engine::mergeJoining() {
    if (joining_.empty()) return;
    const auto bySerial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
    std::sort(joining_.begin(), joining_.end(), bySerial);
    const size_t middle = updateList_.size();
    updateList_.insert(updateList_.end(), joining_.begin(), joining_.end());
    std::inplace_merge(updateList_.begin(), updateList_.begin() + static_cast<std::ptrdiff_t>(middle), updateList_.end(), bySerial);
    joining_.clear();
}

// Wakes a component the first time and enables it if it is switched on. While an AwakeBatch is
// open it is only noted, by Ref, so that one destroyed before the batch closes is found to be
// gone.
void Engine::activateComponent(Component& c) {
    if (awakeSuspended_ > 0) {
        pendingAwake_.push_back(Ref<Component>(&c));
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
        // awake() may have destroyed the component or deactivated its object. awoken_ stays set,
        // so a later activation goes straight on to onEnable.
        if (c.destroyed_ || !c.owner_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enabledCalled_) {
        // Set before the hook, so that a component which disables itself inside onEnable still
        // gets its onDisable.
        c.enabledCalled_ = true;
        enlist(c);
        c.onEnable();
    }
}

// Calls onDisable only to match an earlier onEnable. The flag is cleared first, so a nested call
// does nothing. The component stays in the update list until the next pass sweeps it out.
void Engine::deactivateComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

void Engine::flushPendingAwake() {
    // Hooks may create more objects; those join the list and wake in turn.
    for (size_t i = 0; i < pendingAwake_.size(); ++i) {
        // Things may have changed since the component was noted: it may be dead, or its object
        // inactive or on its way out.
        Component* c = pendingAwake_[i].get();
        if (c && !c->destroyed_ && c->owner_->activeInHierarchy() && !c->owner_->destroying())
            activateComponent(*c);
    }
    pendingAwake_.clear();
}

// Inside a frame the request waits for the EndOfFrame stage. One made after that stage's
// destruction pass, but still within the tick, waits for the next frame's.
void Engine::destroy(GameObject& object) {
    if (!inFrame_) return destroyImmediate(object);
    destroyQueue_.push_back(Ref<GameObject>(&object));
}

void Engine::destroy(Component& component) {
    if (!inFrame_) return destroyImmediate(component);
    destroyComponentQueue_.push_back(Ref<Component>(&component));
}

// Memory is freed at the end of the frame, so raw pointers held by the caller stay readable
// until then; the destroyed object itself is gone for every Ref at once.
void Engine::destroyImmediate(GameObject& object) { destroyNow(object); }

void Engine::destroyImmediate(Component& component) { destroyNow(component); }

// Takes down a whole tree in phases: collect it, disable everything, call onDestroy, cut it from
// its parent, mark it dead, hand over the memory. Each phase covers the whole tree before the next
// begins, so an onDestroy hook finds the tree's objects still in memory and not yet marked dead.
void Engine::destroyNow(GameObject& root) {
    if (root.destroying_) return;
    std::vector<GameObject*> doomed;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->destroying_) continue;
        // Set while collecting, before any hook runs, so a hook that destroys an object of this
        // tree returns at once.
        o->destroying_ = true;
        doomed.push_back(o);
        for (Transform* c : o->transform_.children()) stack.push_back(&c->gameObject());
    }
    for (GameObject* o : doomed)
        for (auto& c : o->components_)
            if (!c->destroyed_) deactivateComponent(*c);
    // Goes by index, since an onDestroy that adds a component may reallocate the list.
    for (GameObject* o : doomed)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // A component that never woke gets no onDestroy, as it had no awake to undo.
            if (!c.destroyed_ && c.awoken_) c.onDestroy();
        }
    // Only the root is unhooked from its parent; the links inside the tree die with it.
    if (Transform* p = root.transform_.parent()) p->detachChild(&root.transform_);
    root.transform_.parent_ = nullptr;
    // Comes after the hooks, so that Refs into the tree still resolve while they run.
    for (GameObject* o : doomed) {
        for (auto& c : o->components_) {
            c->destroyed_ = true;
            c->markDead();
        }
        o->markDead();
    }
    // Moving the owner out leaves a null in its place, so the slots of the living objects stay
    // valid.
    for (GameObject* o : doomed) deadObjects_.push_back(std::move(objects_[o->slot_]));
}

void Engine::destroyNow(Component& c) {
    if (c.destroyed_) return;
    deactivateComponent(c);
    if (c.awoken_) c.onDestroy();
    c.destroyed_ = true;
    c.markDead();
    auto& list = c.owner_->components_;
    for (auto& slot : list)
        if (slot.get() == &c) {
            deadComponents_.push_back(std::move(slot));
            break;
        }
    // The emptied place is closed at once, unlike in objects_, because no component stores its
    // index in this list.
    std::erase_if(list, [](const std::unique_ptr<Component>& p) { return !p; });
}

void Engine::collectGarbage() {
    if (deadObjects_.empty() && deadComponents_.empty()) return;  // the common frame: nothing died
    // Renumbers only if something was removed: when slot 1 of 0, 1, 2 is erased, the object from
    // slot 2 becomes slot 1.
    if (!deadObjects_.empty() && std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p; }) > 0)
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
    // The test reads the component itself, so these lists must be purged before the owners below
    // are cleared.
    const auto dead = [](const Component* c) { return c->destroyed_; };
    std::erase_if(components_, dead);
    std::erase_if(toStart_, dead);
    std::erase_if(updateList_, dead);
    std::erase_if(joining_, dead);
    deadComponents_.clear();
    deadObjects_.clear();
}

// Every object keeps its own scene number, so the whole tree is walked from its root, not just the
// object given.
void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = SceneManager::kPersistentScene;
        for (Transform* c : o->transform_.children()) stack.push_back(&c->gameObject());
    }
}

void Engine::destroyObjectsInScene(int scene) {
    // Gathered first, because destroying empties entries of objects_ and hooks may append to it. A
    // root that an earlier one's hook has already destroyed is still in memory, and destroyNow
    // returns at once for it. Only the root's scene counts; its children go with it.
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (o && !o->destroying_ && !o->transform_.parent() && o->scene_ == scene) roots.push_back(o.get());
    for (GameObject* r : roots) destroyNow(*r);
}

void Engine::destroyAllObjects() {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (o && !o->destroying_ && !o->transform_.parent()) roots.push_back(o.get());
    for (GameObject* r : roots) destroyNow(*r);
}

// The engine's own part of a stage runs before the systems' part.
void Engine::runStage(FrameStage stage) {
    // Set before anything runs, so that hooks can ask for the current stage.
    stage_ = stage;
    switch (stage) {
        case FrameStage::Start: runStarts(); break;
        case FrameStage::Update: runUpdates(false); break;
        case FrameStage::Timers: scheduler_.update(); break;
        case FrameStage::LateUpdate: runUpdates(true); break;
        case FrameStage::EndOfFrame: runEndOfFrameDestruction(); break;
        case FrameStage::Input:
        case FrameStage::Tweens:
        case FrameStage::Physics:
        case FrameStage::PreRender:
        case FrameStage::Render: break;
    }
    // By index, because a system made on first use during the stage is appended here; it still
    // gets this stage.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->onStage(stage);
}

void Engine::runEndOfFrameDestruction() {
    // Destroy() calls made by OnDestroy hooks run in the same pass.
    for (size_t i = 0; i < destroyComponentQueue_.size(); ++i)
        if (Component* c = destroyComponentQueue_[i].get()) destroyNow(*c);
    // Each Ref is resolved at its turn, so an object queued twice, or destroyed along with its
    // parent, comes out null and is passed over.
    for (size_t i = 0; i < destroyQueue_.size(); ++i)
        if (GameObject* o = destroyQueue_[i].get()) destroyNow(*o);
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
}

void Engine::runStarts() {
    if (toStart_.empty()) return;
    // In creation order; components enabled by a start() start in the same pass. One disabled
    // before its turn is enlisted again when it is enabled again.
    std::stable_sort(toStart_.begin(), toStart_.end(),
                     [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
    // The sort covers what was waiting when the pass began; components added during it follow in
    // the order they were enabled. The started_ test passes over a second entry for the same
    // component, and the flag is set before start() runs.
    for (size_t i = 0; i < toStart_.size(); ++i) {
        Component* c = toStart_[i];
        if (!c->started_ && c->awoken_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->start();
        }
    }
    toStart_.clear();
}

void Engine::runUpdates(bool late) {
    // Components enabled during this pass wait for the next one; new ones have not started anyway.
    mergeJoining();
    // Hooks add to joining_, not to this list, so neither the count nor the entries change during
    // the loop.
    const size_t n = updateList_.size();
    bool stale = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (!c->enabledCalled_ || c->destroyed_) {
            stale = true;
            continue;
        }
        // Not yet started or not active just now: skipped, but kept in the list.
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        if (late) {
            if (!c->noLateUpdate_) c->lateUpdate();
        } else if (!c->noUpdate_) {
            c->update();
        }
        // Read after the call, which may have just set a flag through the base class. A component
        // with neither method leaves after its first late pass; one with only update() stays, with
        // its lateUpdate no longer called.
        stale |= c->noUpdate_ && c->noLateUpdate_;
    }
    if (stale)
        std::erase_if(updateList_, [](Component* c) {
            const bool drop = !c->enabledCalled_ || c->destroyed_ || (c->noUpdate_ && c->noLateUpdate_);
            // Without this reset, enlist would take the component for still listed and it would
            // never update again after being re-enabled.
            if (drop) c->listed_ = false;
            return drop;
        });
}

void Engine::tick(double realDelta) {
    inFrame_ = true;
    // With a maximum of 0.1 and a time scale of 0.5, a real delta of 2.0 gives dt 0.1 and
    // deltaTime 0.05, while realtimeSinceStartup grows by the full 2.0. A negative delta counts as
    // zero.
    const double dt = std::min(std::max(realDelta, 0.0), time_.maximumDeltaTime);
    time_.timeScale = std::max(time_.timeScale, 0.0);
    time_.unscaledDeltaTime = dt;
    // While covered is set, game time stands still but the unscaled clock goes on.
    time_.deltaTime = time_.covered ? 0.0 : dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.realtimeSinceStartup += std::max(realDelta, 0.0);
    ++time_.frameCount;

    for (FrameStage stage : {FrameStage::Input, FrameStage::Start, FrameStage::Update, FrameStage::Timers,
                             FrameStage::Tweens, FrameStage::LateUpdate, FrameStage::Physics, FrameStage::PreRender,
                             FrameStage::Render, FrameStage::EndOfFrame})
        runStage(stage);
    // Before the collection, so that whatever is destroyed at once in here is freed in the same
    // frame.
    scenes_.endOfFrame();
    collectGarbage();
    inFrame_ = false;
}

void Engine::runFrames(int frames, double delta) {
    for (int i = 0; i < frames; ++i) tick(delta);
}

template <class Notice>
void Engine::notifyAwakeComponents(Notice&& notice) {
    // By index, since a notice may create components and so grow the list.
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->awoken_ && c->isActiveAndEnabled()) notice(*c);
}

void Engine::applicationPause(bool paused) {
    notifyAwakeComponents([paused](Component& c) { c.onApplicationPause(paused); });
}

void Engine::applicationQuit() {
    notifyAwakeComponents([](Component& c) { c.onApplicationQuit(); });
}

void Engine::lowMemory() {
    notifyAwakeComponents([](Component& c) { c.onLowMemory(); });
}

void Engine::unloadUnusedAssets() {
    for (EngineSystem* s : systemOrder_) s->onUnloadUnusedAssets();
}

// The pointers are borrowed: one stays readable after its object is destroyed only until the next
// collectGarbage.
std::vector<GameObject*> Engine::objects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o && !o->destroying_) out.push_back(o.get());
    return out;
}

// Counted by a walk, because the size of objects_ also includes emptied places and dying objects.
size_t Engine::objectCount() const {
    size_t n = 0;
    for (const auto& o : objects_)
        if (o && !o->destroying_) ++n;
    return n;
}

// A linear search that returns the first match in creation order when several active objects share
// the name.
GameObject* Engine::find(const std::string& name) const {
    for (const auto& o : objects_)
        if (o && !o->destroying_ && o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

}  // namespace rs
