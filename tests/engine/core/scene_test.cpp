/*
 * Checks how scenes replace or join each other, which objects survive, and when loads take effect.
 * The fixture registers each scene as a callback that fills the engine with objects, under a build
 * index. A plain load made between frames happens at once, one made from a component's update
 * waits for the end of the frame, and an asynchronous one advances with the ticks.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace rs;

namespace {

struct Marker : Component {
    int* awakes = nullptr;
    void awake() override {
        if (awakes) ++*awakes;
    }
};

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        e.scenes().registerScene(0, "Boot", [](Engine& en) { en.createGameObject("boot"); });
        e.scenes().registerScene(1, "Managers", [](Engine& en) { en.createGameObject("managers"); }, 4);
        e.scenes().registerScene(2, "Gameplay", [this](Engine& en) {
            GameObject& root = en.createGameObject("level");
            // The counter is hooked up after addComponent returns, so gameplayAwakes reaches 1
            // only if awake is held back until after this assignment.
            en.createGameObject("child", &root.transform()).addComponent<Marker>().awakes = &gameplayAwakes;
        });
    }
    Engine e;
    int gameplayAwakes = 0;
};

TEST_F(Scenes, SingleLoadKeepsPersistentObjectsAndDropsTheRest) {
    e.scenes().loadScene(0);
    GameObject& keeper = e.createGameObject("keeper");
    GameObject& keeperChild = e.createGameObject("keeperChild", &keeper.transform());
    e.dontDestroyOnLoad(keeperChild);  // marks the whole root
    // The Ref turns false when its object is destroyed, which makes it usable after the load,
    // where a plain reference would dangle.
    Ref<GameObject> boot(e.find("boot"));
    ASSERT_TRUE(boot);
    e.scenes().loadScene(2);
    EXPECT_FALSE(boot);
    EXPECT_EQ(e.find("keeper"), &keeper);
    EXPECT_EQ(keeper.scene(), SceneManager::kPersistentScene);
    EXPECT_NE(e.find("level"), nullptr);
    EXPECT_EQ(e.scenes().activeScene().buildIndex, 2);
    EXPECT_EQ(gameplayAwakes, 1);
}

TEST_F(Scenes, AdditiveLoadKeepsTheOthers) {
    e.scenes().loadScene(0);
    e.scenes().loadScene(1, LoadSceneMode::Additive);
    EXPECT_TRUE(e.scenes().isLoaded(0));
    EXPECT_TRUE(e.scenes().isLoaded(1));
    EXPECT_EQ(e.scenes().activeScene().buildIndex, 0);
    EXPECT_NE(e.find("boot"), nullptr);
    EXPECT_NE(e.find("managers"), nullptr);
}

TEST_F(Scenes, LoadInsideAFrameWaitsForTheEndOfTheFrame) {
    struct Loader : Component {
        // Starts as true so that the test also fails if update does not run.
        bool levelSeenInFrame = true;
        void update() override {
            engine().scenes().loadScene(2);
            levelSeenInFrame = engine().find("level") != nullptr;
            // A single load drops ordinary objects; without this the loader would go too, and the
            // test could not read its flag.
            engine().dontDestroyOnLoad(gameObject());
            setEnabled(false);
        }
    };
    auto& loader = e.createGameObject("loader").addComponent<Loader>();
    e.tick(1.0 / 60);
    EXPECT_FALSE(loader.levelSeenInFrame);
    EXPECT_NE(e.find("level"), nullptr);
}

TEST_F(Scenes, AsyncLoadStaysAtNinetyPercentUntilActivationIsAllowed) {
    e.scenes().loadScene(0);
    auto op = e.scenes().loadSceneAsync(1, LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 8; ++i) {
        e.tick(1.0 / 60);
        progress.push_back(op->progress);
    }
    // Managers was registered with 4, and 0.9 / 4 = 0.225 a tick: the fourth tick reaches 0.9, and
    // the other four leave it there.
    EXPECT_FLOAT_EQ(progress[0], 0.225f);
    EXPECT_FLOAT_EQ(progress[3], 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(e.find("managers"), nullptr);
    op->allowSceneActivation = true;
    e.tick(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(e.find("managers"), nullptr);
}

TEST_F(Scenes, AsyncLoadsActivateInOrder) {
    auto first = e.scenes().loadSceneAsync(1, LoadSceneMode::Additive);
    auto second = e.scenes().loadSceneAsync(0, LoadSceneMode::Additive);
    // The second load keeps its permission, so only the order of the queue can hold it back.
    first->allowSceneActivation = false;
    e.runFrames(6);
    EXPECT_FALSE(second->isDone) << "a held load holds back the ones after it";
    first->allowSceneActivation = true;
    e.runFrames(2);
    EXPECT_TRUE(first->isDone);
    EXPECT_TRUE(second->isDone);
}

TEST_F(Scenes, UnknownSceneIsReportedNotLoaded) {
    EXPECT_EQ(e.scenes().loadSceneAsync(7), nullptr);
    e.scenes().loadScene(7);
    EXPECT_FALSE(e.scenes().isLoaded(7));
}

}  // namespace
