/*
 * Loads and unloads scenes by running registered builders and tracking each loaded scene under a
 * fresh handle. A synchronous request runs at once outside a frame and is queued inside one; an
 * asynchronous request always queues. Both queues are drained by endOfFrame, synchronous requests
 * first, and every path ends in load. While a builder runs, building_ directs new objects into its
 * scene.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace rs {

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    // Objects made before any scene load belong to an untitled scene, as in an empty project.
    loaded_.push_back(SceneInfo{0, -1, "Untitled"});
}

void SceneManager::registerScene(int buildIndex, std::string name, Builder builder, int loadFrames) {
    // Registering an index again replaces its entry. At least one load frame is kept, so the
    // progress division never sees zero.
    registry_[buildIndex] = Entry{std::move(name), std::move(builder), std::max(1, loadFrames)};
}

bool SceneManager::isLoaded(int buildIndex) const {
    return std::any_of(loaded_.begin(), loaded_.end(), [&](const SceneInfo& s) { return s.buildIndex == buildIndex; });
}

const SceneInfo& SceneManager::activeScene() const {
    for (const SceneInfo& s : loaded_)
        if (s.handle == activeHandle_) return s;
    return loaded_.front();
}

std::string SceneManager::sceneName(int handle) const {
    if (handle == kPersistentScene) return "DontDestroyOnLoad";
    for (const SceneInfo& s : loaded_)
        if (s.handle == handle) return s.name;
    return {};
}

void SceneManager::loadScene(int buildIndex, LoadSceneMode mode) {
    if (!hasScene(buildIndex)) {
        log::error("scene " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    if (engine_.inFrame())
        deferred_.emplace_back(buildIndex, mode);
    else
        load(buildIndex, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (!hasScene(buildIndex)) {
        log::error("scene " + std::to_string(buildIndex) + " is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back(Pending{buildIndex, mode, op});
    return op;
}

void SceneManager::unloadScene(int buildIndex) {
    for (auto it = loaded_.begin(); it != loaded_.end(); ++it)
        if (it->buildIndex == buildIndex) {
            // Copied because erase destroys the entry. If an index was loaded additively more than
            // once, only its oldest copy goes.
            const int handle = it->handle;
            engine_.destroyObjectsInScene(handle);
            loaded_.erase(it);
            // The oldest remaining scene takes over as active.
            if (activeHandle_ == handle && !loaded_.empty()) activeHandle_ = loaded_.front().handle;
            return;
        }
}

void SceneManager::unloadAllButPersistent() {
    // The persistent scene has no entry in loaded_, so its objects are not touched.
    for (const SceneInfo& s : loaded_) engine_.destroyObjectsInScene(s.handle);
    loaded_.clear();
}

void SceneManager::load(int buildIndex, LoadSceneMode mode) {
    const Entry& entry = registry_.at(buildIndex);
    if (mode == LoadSceneMode::Single) unloadAllButPersistent();
    const int handle = nextHandle_++;
    loaded_.push_back(SceneInfo{handle, buildIndex, entry.name});
    // An additive load leaves the active scene alone unless nothing else is loaded.
    if (mode == LoadSceneMode::Single || loaded_.size() == 1) activeHandle_ = handle;
    // Running a copy keeps the function alive even if the builder registers its own index again.
    const Builder builder = entry.builder;  // a builder may register scenes
    {
        Engine::AwakeBatch batch(engine_);
        // Saved and restored so that a builder which loads another scene gets its own target back
        // afterwards.
        const int outer = building_;
        building_ = handle;
        builder(engine_);
        building_ = outer;
    }
}

void SceneManager::endOfFrame() {
    // Synchronous loads asked for during the frame.
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto [index, mode] : deferred) load(index, mode);

    // Background loads advance one step a frame and activate in the order they were started.
    for (size_t i = 0; i < pending_.size(); ++i) {
        Pending& p = pending_[i];
        const int frames = registry_.at(p.buildIndex).loadFrames;
        if (p.framesLoaded < frames) {
            ++p.framesLoaded;
            // With three load frames, progress reads 0.3, 0.6, then 0.9.
            p.op->progress = 0.9f * static_cast<float>(p.framesLoaded) / static_cast<float>(frames);
        }
        // Only the front may activate. Later loads still advance behind an unfinished front, but
        // finishing early does not let them overtake it.
        if (i == 0 && p.framesLoaded >= frames && p.op->allowSceneActivation) {
            const int index = p.buildIndex;
            const LoadSceneMode mode = p.mode;
            // Index, mode and operation are copied out because erase invalidates p, and the
            // builder may queue more loads.
            auto op = p.op;
            pending_.erase(pending_.begin());
            // Wraps below zero, which is defined for size_t, and the loop's increment brings it
            // back to 0 so the new front is handled in this same pass.
            --i;
            load(index, mode);
            op->progress = 1.0f;
            // Set after load returns, so whoever sees isDone finds the scene built.
            op->isDone = true;
        } else if (i == 0 && p.framesLoaded >= frames) {
            break;  // waiting for activation holds back every later load
        }
    }
}

}  // namespace rs
