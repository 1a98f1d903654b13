/*
 * Pins down what each singleton base does when a second instance appears, when the current one
 * dies and when none exists yet. The component versions settle duplicates as they wake: the
 * newcomer removes itself or replaces the old instance, at once or at the end of the frame. The
 * lazy versions create their instance on first access.
 */
#include <gtest/gtest.h>

#include "game/core/SingleTons.h"

namespace {

struct Manager : SingleTons<Manager> {
    int id = 0;
};

struct Mono : SingleTonsMono<Mono> {};

// Counts the creation hook, which should run once however often the instance is asked for.
struct Lazy : SingletonBehaviour<Lazy> {
    static constexpr const char* kTypeName = "Lazy";
    int created = 0;
    void OnCreateIns() override { ++created; }
};

struct Plain {
    int value = 0;
};

// Builds a manager object whose flags are set before it wakes, as a scene would.
Manager& makeManager(rs::Engine& e, int id, bool destroyOld, bool persistent = false) {
    rs::GameObject& o = e.createGameObject("manager" + std::to_string(id));
    // The flags decide what waking does about an earlier instance, so they must be set first. The
    // held-back awake runs when the batch leaves scope on return, and the caller already sees its
    // outcome.
    rs::Engine::AwakeBatch batch(e);
    Manager& m = o.addComponent<Manager>();
    m.id = id;
    m.isDestroyOldInstance = destroyOld;
    m.isDontDesTroyOnLoad = persistent;
    return m;
}

TEST(SingleTonsTest, SecondInstanceDestroysItselfOrReplaces) {
    rs::Engine e;
    Manager& first = makeManager(e, 1, false, true);
    EXPECT_TRUE(first.isAwakable);
    EXPECT_EQ(first.gameObject().scene(), rs::SceneManager::kPersistentScene);

    rs::Ref<Manager> second(&makeManager(e, 2, false));
    EXPECT_FALSE(second) << "the newcomer destroyed its own object";
    EXPECT_EQ(Manager::ins->id, 1);

    // Taken while the first instance is still alive; the next line destroys it.
    rs::Ref<Manager> firstRef(&first);
    Manager& third = makeManager(e, 3, true, true);
    EXPECT_FALSE(firstRef) << "the old instance's object is gone";
    EXPECT_EQ(Manager::ins.get(), &third);
    EXPECT_TRUE(third.isAwakable);
    EXPECT_NE(third.gameObject().scene(), rs::SceneManager::kPersistentScene)
        << "the replacement path does not mark the object to survive loads";
}

TEST(SingleTonsTest, InstanceReadsEmptyAfterItsObjectDies) {
    rs::Engine e;
    Manager& m = makeManager(e, 1, false);
    e.destroyImmediate(m.gameObject());
    EXPECT_FALSE(Manager::ins);
}

TEST(SingleTonsMonoTest, LatecomerGoesAtEndOfFrame) {
    rs::Engine e;
    Mono& a = e.createGameObject("a").addComponent<Mono>();
    // Creates the duplicate in the middle of a frame and notes whether it is still alive right
    // after its component was added. Once the duplicate is gone, `spawned` reads empty and another
    // update would create a new one, so the test runs a single tick.
    struct Spawner : rs::Component {
        rs::Ref<rs::GameObject> spawned;
        bool aliveInFrame = false;
        void update() override {
            if (spawned) return;
            spawned = rs::Ref<rs::GameObject>(&engine().createGameObject("b"));
            spawned->addComponent<Mono>();
            aliveInFrame = static_cast<bool>(spawned);
        }
    };
    Spawner& s = e.createGameObject("s").addComponent<Spawner>();
    e.tick(1.0 / 60);
    EXPECT_TRUE(s.aliveInFrame);
    EXPECT_FALSE(s.spawned);
    EXPECT_EQ(Mono::ins.get(), &a);
}

TEST(SingletonBehaviourTest, FindsOrCreatesOnce) {
    rs::Engine e;
    Lazy& made = Lazy::ins();
    EXPECT_EQ(made.gameObject().name(), "__Lazy (Singleton)");
    EXPECT_EQ(&Lazy::ins(), &made);
    // Both accesses above share one creation, so the hook has run once.
    EXPECT_EQ(made.created, 1);
}

TEST(PlainSingletons, LazyAndReset) {
    Plain& a = Singleton<Plain>::Instance();
    a.value = 5;
    EXPECT_EQ(Singleton<Plain>::Instance().value, 5);
    // Discards the shared instance, so the next access builds a new one with value 0. `a` must not
    // be used after this.
    Singleton<Plain>::ResetKey();
    EXPECT_EQ(Singleton<Plain>::Instance().value, 0);
    EXPECT_EQ(&SingleTonNonmono<Plain>::Instance(), &SingleTonNonmono<Plain>::Instance());
}

}  // namespace
