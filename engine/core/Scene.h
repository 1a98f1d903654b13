#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rs {

class Engine;

enum class LoadSceneMode { Single, Additive };

// A background scene load: progress runs 0 to 0.9 while loading; the scene activates, and the
// operation is done, only when allowSceneActivation is true.
struct AsyncOperation {
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

struct SceneInfo {
    int handle = 0;
    int buildIndex = -1;
    std::string name;
};

// Scenes by build index, built by registered builders. Objects marked to survive scene loads live
// in the persistent scene, which a single-mode load never unloads.
class SceneManager {
public:
    using Builder = std::function<void(Engine&)>;
    static constexpr int kPersistentScene = -1;
    static constexpr int kNoScene = -2;

    explicit SceneManager(Engine& engine);

    void registerScene(int buildIndex, std::string name, Builder builder, int loadFrames = 3);
    bool hasScene(int buildIndex) const { return registry_.count(buildIndex) != 0; }

    // Inside a frame the load happens at the end of the frame; outside one, at once.
    // An unknown build index logs an error and loads nothing.
    void loadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    void unloadScene(int buildIndex);

    const std::vector<SceneInfo>& loadedScenes() const { return loaded_; }
    bool isLoaded(int buildIndex) const;
    const SceneInfo& activeScene() const;
    // The scene new objects go into: the one being built, else the active scene.
    int targetScene() const { return building_ != kNoScene ? building_ : activeHandle_; }
    std::string sceneName(int handle) const;

    // Called by the engine at the end of every frame.
    void endOfFrame();

private:
    struct Entry {
        std::string name;
        Builder builder;
        int loadFrames;
    };
    struct Pending {
        int buildIndex;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
        int framesLoaded = 0;
    };
    void load(int buildIndex, LoadSceneMode mode);
    void unloadAllButPersistent();

    Engine& engine_;
    std::map<int, Entry> registry_;
    std::vector<SceneInfo> loaded_;
    std::vector<Pending> pending_;
    std::vector<std::pair<int, LoadSceneMode>> deferred_;
    int activeHandle_ = 0;
    int building_ = kNoScene;
    int nextHandle_ = 1;
};

}  // namespace rs
