/*
 * Checks the effect pool inside a real engine with small inline templates instead of the game's
 * own. Each test takes effects with Pop, hands them back with Push or lets their lifetime do it,
 * then looks at the per-type stacks in grandPool to see what is idle. Frames are run just where a
 * timer or a particle burst has to advance, so the other checks see the state right after the
 * call. The pool is also reachable through the static ProjectileManager::ins, which outlives a
 * single test and therefore has to be cleared between them.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/core/GameContent.h"
#include "game/core/Timer.h"
#include "game/track/EffectParticles.h"
#include "game/track/EffectTrail.h"
#include "game/track/ProjectileManager.h"

namespace {

// A pool of small templates: a burst per type that returns itself after 0.5 s, and a shot its
// user returns.
class PoolTest : public ::testing::Test {
protected:
    // Templates are loaded before the pool exists, and the pool's object stays inactive until its
    // name list is filled, so nothing that runs on activation can see a half-built list.
    void SetUp() override {
        GameContent& content = e.system<GameContent>();
        for (const auto& n : enumNames(ProjectileType{})) {
            const std::string name(n.name);
            // The raw string is closed and reopened around the name, which makes each template
            // carry the type it is registered for.
            content.templates().loadString("Fx" + name, R"({"name": "Burst", "scale": [2, 2, 2], "components": [
                {"type": "ProjectileVariation", "fields": {"projectileType": ")" + name + R"(", "lifeTime": 0.5}},
                {"type": "EffectParticles", "fields": {"burstCount": 12}}]})");
        }
        content.templates().loadString("Shot", R"({"name": "Shot", "components": [
            {"type": "ProjectileVariation", "fields": {"projectileType": "BulletTrail", "isAutoPush": false}},
            {"type": "EffectTrail"}]})");
        rs::GameObject& m = e.createGameObject("ProjectileManager");
        m.setActive(false);
        pool = &m.addComponent<ProjectileManager>();
        // A type's position in this list has to equal its enum value, because the next line
        // overwrites the BulletTrail entry by that value.
        for (const auto& n : enumNames(ProjectileType{})) pool->projectileSO.projectiles.push_back("Fx" + std::string(n.name));
        pool->projectileSO.projectiles[static_cast<int>(ProjectileType::BulletTrail)] = "Shot";
        m.setActive(true);
    }
    // The engine member is destroyed after this runs, so a reference left here would carry over
    // into the next test.
    void TearDown() override { ProjectileManager::ins.reset(); }

    // Counts effects waiting for reuse; one that is in use is not in its stack.
    size_t idle(ProjectileType t) const { return pool->grandPool[static_cast<int>(t)].size(); }

    rs::Engine e;
    ProjectileManager* pool = nullptr;
};

TEST_F(PoolTest, StartsEmptyAndPopsAPlacedActiveEffectThatSurvivesSceneLoads) {
    EXPECT_EQ(ProjectileManager::ins.get(), pool);
    ASSERT_EQ(pool->grandPool.size(), 10u);
    for (const auto& stack : pool->grandPool) EXPECT_TRUE(stack.empty());

    const rs::Quat turn = rs::quatFromEuler({0, 90, 0});
    ProjectileVariation* v = pool->Pop(ProjectileType::GoodEffect, {1, 2, 3}, turn);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->gameObject().activeInHierarchy());
    EXPECT_NEAR(glm::distance(v->transform().position(), rs::Vec3(1, 2, 3)), 0.0f, 1e-5f);
    // A quaternion and its negation describe the same rotation, so the absolute dot product is
    // compared with 1 rather than the components.
    EXPECT_NEAR(glm::abs(glm::dot(v->transform().rotation(), turn)), 1.0f, 1e-5f);
    // The template's scale of 2 is recorded as the scale to return to after a later SetScale.
    EXPECT_EQ(v->RootScale, rs::Vec3(2.0f));
    EXPECT_EQ(v->gameObject().scene(), rs::SceneManager::kPersistentScene);
    EXPECT_EQ(idle(ProjectileType::GoodEffect), 0u);
}

TEST_F(PoolTest, PushedEffectIsReusedAndTheSecondPushKeepsOneEntry) {
    ProjectileVariation* shot = pool->Pop(ProjectileType::BulletTrail, {0, 0, 0});
    ASSERT_NE(shot, nullptr);
    pool->Push(*shot);
    // A second entry for the same object would let two later Pops hand it to two users at once.
    pool->Push(*shot);
    EXPECT_EQ(idle(ProjectileType::BulletTrail), 1u);
    EXPECT_FALSE(shot->gameObject().activeSelf());
    EXPECT_EQ(pool->Pop(ProjectileType::BulletTrail, {5, 0, 0}), shot);
    EXPECT_EQ(idle(ProjectileType::BulletTrail), 0u);
    // Two live at once: the pool grows to two and keeps both.
    ProjectileVariation* second = pool->Pop(ProjectileType::BulletTrail, {0, 0, 0});
    EXPECT_NE(second, shot);
    pool->Push(*shot);
    pool->Push(*second);
    EXPECT_EQ(idle(ProjectileType::BulletTrail), 2u);
}

TEST_F(PoolTest, ScaledEffectComesBackAtItsRecordedScale) {
    ProjectileVariation* v = pool->Pop(ProjectileType::Hit, {0, 0, 0});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(&v->SetScale(rs::Vec3(5.0f)), v);
    EXPECT_TRUE(v->IsScaleChanged);
    pool->Push(*v);
    EXPECT_FALSE(v->IsScaleChanged);
    ProjectileVariation* again = pool->Pop(ProjectileType::Hit, {0, 0, 0});
    ASSERT_EQ(again, v);
    // The scale went from 2 to 5 and must be back at 2, or the next user would inherit the
    // previous one's size.
    EXPECT_EQ(again->transform().localScale(), rs::Vec3(2.0f));
}

TEST_F(PoolTest, AutoEffectReturnsAfterItsLifetimeUserEffectStays) {
    ProjectileVariation* burst = pool->Pop(ProjectileType::GoodEffect, {0, 0, 0});
    ProjectileVariation* shot = pool->Pop(ProjectileType::BulletTrail, {0, 0, 0});
    e.runFrames(24);  // 0.4 s
    EXPECT_TRUE(burst->gameObject().activeSelf());
    // The total is now 36 frames, or 0.6 s, which is past the 0.5 s lifetime.
    e.runFrames(12);
    EXPECT_FALSE(burst->gameObject().activeSelf());
    EXPECT_EQ(idle(ProjectileType::GoodEffect), 1u);
    // The shot has now been out for 156 frames, or 2.6 s, and stays because its template turns
    // isAutoPush off.
    e.runFrames(120);
    EXPECT_TRUE(shot->gameObject().activeSelf());
    EXPECT_EQ(idle(ProjectileType::BulletTrail), 0u);
}

TEST_F(PoolTest, AnEarlierActivationsTimerLeavesARepoppedEffectAlone) {
    ProjectileVariation* burst = pool->Pop(ProjectileType::GoodEffect, {0, 0, 0});
    e.runFrames(18);  // 0.3 s into its first life
    pool->Push(*burst);
    ASSERT_EQ(pool->Pop(ProjectileType::GoodEffect, {0, 0, 0}), burst);
    e.runFrames(18);  // the first life's timer has run out by now
    EXPECT_TRUE(burst->gameObject().activeSelf());
    // The second life began at 0.3 s, so it was 0.3 s old at the previous check and is 0.6 s old
    // after these frames.
    e.runFrames(18);
    EXPECT_FALSE(burst->gameObject().activeSelf());
    EXPECT_EQ(idle(ProjectileType::GoodEffect), 1u);
}

TEST_F(PoolTest, ReusedEffectsReplayTheirParticlesAndStartAFreshTrail) {
    ProjectileVariation* burst = pool->Pop(ProjectileType::SphereBlast, {0, 0, 0});
    e.runFrames(2);
    rs::ParticleSystem* particles = burst->gameObject().getComponent<rs::ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->particleCount(), 12);
    pool->Push(*burst);
    pool->Pop(ProjectileType::SphereBlast, {0, 0, 0});
    EXPECT_TRUE(particles->isPlaying());
    // No frame has run since the second Pop, so the 12 particles of the earlier use must already
    // be gone and the new burst is still to come.
    EXPECT_EQ(particles->particleCount(), 0);

    ProjectileVariation* shot = pool->Pop(ProjectileType::BulletTrail, {0, 0, 0});
    rs::TrailRenderer* trail = shot->gameObject().getComponent<rs::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    // The trail is sampled by hand at two times with a move in between, which gives it points
    // without running frames.
    trail->sample(0.0);
    shot->transform().setPosition({0, 0, 5});
    trail->sample(0.01);
    EXPECT_GT(trail->pointCount(), 0);
    pool->Push(*shot);
    pool->Pop(ProjectileType::BulletTrail, {9, 0, 0});
    // Points kept from the earlier use would draw a streak from the old position to the new one.
    EXPECT_EQ(trail->pointCount(), 0);
}

TEST_F(PoolTest, DestroyedIdleEffectIsReplacedAndAMissingTemplateGivesNull) {
    ProjectileVariation* v = pool->Pop(ProjectileType::Hit, {0, 0, 0});
    pool->Push(*v);
    // The object dies while its stack still holds an entry for it, so the next Pop has to pass
    // over that entry and build a new effect.
    e.destroyImmediate(v->gameObject());
    ProjectileVariation* fresh = pool->Pop(ProjectileType::Hit, {0, 0, 0});
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->gameObject().activeSelf());

    // Indices 0 to 2 remain. The test relies on PixieExplode lying beyond them and on none being
    // idle, so Pop has nothing to reuse or build.
    pool->projectileSO.projectiles.resize(3);
    EXPECT_EQ(pool->Pop(ProjectileType::PixieExplode, {0, 0, 0}), nullptr);
}

}  // namespace
