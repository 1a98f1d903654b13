/*
 * Plays the shipped figures' animation clips through the engine's frame loop and judges them by
 * where the bones end up. Figures are built by name from GameContent, the animator is driven by
 * trigger or by Play, and the helper at() reads bone positions along fixed rig paths. One test
 * ties the registry order to the human types, one covers the trigger-to-state wiring for each
 * figure and name, and the last measures heights and limb travel per clip. The limits are loose
 * bounds on a pose, so a clip can be retouched without breaking them as long as it still reads as
 * the same action.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "game/core/AnimString.h"
#include "game/core/GameContent.h"
#include "game/track/ManMan.h"

namespace {

// Each name serves both as the trigger to set and as the state expected afterwards, so trigger and
// state must be spelled alike in the controllers.
const char* const kAnimNames[] = {"Run",    "Idle",   "Idle1",  "Attack", "Die",    "Win",    "GetHit",
                                  "Walk",   "Jump",   "Dance",  "Dance1", "Dance2", "Dance3", "Dance4",
                                  "Dance5", "Dance6", "Dance7", "Dance8", "Dance9"};
const char* const kFigures[] = {"Char_Dapperman", "Char_BadBoi",    "Char_F1_Racer", "Char_TheKing",
                                "Char_FatRich",   "Char_Girl1",     "Char_Girl2",    "Char_Girl3",
                                "Char_Opponent1", "Char_Opponent2", "Char_Zombie",   "Char_FatMan"};

// The shipped figures and their clips, played through the engine's frame loop.
class ShippedFigures : public ::testing::Test {
protected:
    void SetUp() override { content.load(GameContent::defaultFolder()); }

    rs::GameObject& make(const std::string& name) { return content.instantiate(name); }
    // A missing bone records a failure and yields the origin, so the measuring code can run on
    // without a null pointer.
    static rs::Vec3 at(rs::GameObject& figure, const char* path) {
        rs::Transform* t = figure.transform().find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->position() : rs::Vec3(0);
    }
    // Rounds to the nearest whole number of 60 Hz frames: 0.05 s gives 3.5 before the cast and so
    // 3 ticks.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) e.tick(1.0 / 60);
    }

    rs::Engine e;
    GameContent& content = e.system<GameContent>();
};

// These paths are looked up from the figure's root, so renaming or reparenting a bone in a rig
// breaks the clip test.
constexpr const char* kHead = "Rig/Hips/Torso/Head";
constexpr const char* kHandL = "Rig/Hips/Torso/ArmL/ForearmL/HandL";
constexpr const char* kHandR = "Rig/Hips/Torso/ArmR/ForearmR/HandR";
constexpr const char* kFootL = "Rig/Hips/LegL/ShinL/FootL";

TEST_F(ShippedFigures, TheBoysHoldOneFigurePerHumanTypeInOrder) {
    const auto& boys = content.registry().theBoys;
    ASSERT_EQ(boys.size(), static_cast<size_t>(kHumanTypeCount));
    for (size_t i = 0; i < boys.size(); ++i) {
        SCOPED_TRACE(boys[i]);
        ManMan* man = make(boys[i]).getComponent<ManMan>();
        ASSERT_NE(man, nullptr);
        // The list is indexed by HumanType, so a reordered registry would hand out the wrong
        // character.
        EXPECT_EQ(static_cast<size_t>(man->humanType), i);
        ASSERT_TRUE(man->anim);
        EXPECT_EQ(man->anim->CurrentStateName(), "Idle");
    }
}

TEST_F(ShippedFigures, EveryAnimatorNameIsAStateATriggerLeadsTo) {
    for (const char* figure : kFigures) {
        SCOPED_TRACE(figure);
        rs::Animator* anim = make(figure).getComponent<rs::Animator>();
        ASSERT_TRUE(anim && anim->controller);
        for (const char* n : kAnimNames) {
            SCOPED_TRACE(n);
            // The animator isn't reset between names, so each trigger has to work from the state
            // the previous name left. "Win", for example, is set while the figure is still in
            // "Die".
            anim->SetTrigger(StringToHash(n));
            seconds(0.05);
            EXPECT_EQ(anim->CurrentStateName(), n);
        }
    }
}

// Each clip, sampled over its length, does what its name says to a standing figure.
TEST_F(ShippedFigures, EachClipIsRecognisable) {
    // Minimum and maximum start at far-off values, so the first sampled frame replaces them.
    struct Sample {
        float headMin = 1e9f, handTop = -1e9f, footTop = -1e9f, limbTravel = 0;
        rs::Vec3 lastHand{0}, lastFoot{0};
    };
    // Builds a fresh figure for each clip, samples it after each tick and returns the extremes
    // with the final head height. Play enters the state directly, so the trigger wiring plays no
    // part in the result.
    auto play = [&](const char* figureName, const char* clip, double length) {
        rs::GameObject& f = make(figureName);
        f.getComponent<rs::Animator>()->Play(clip);
        Sample s;
        // Seeded with the starting pose. Left at zero, the first frame would add the distance from
        // the origin to the travel.
        s.lastHand = at(f, kHandR);
        s.lastFoot = at(f, kFootL);
        for (int i = 0; i < static_cast<int>(length * 60); ++i) {
            e.tick(1.0 / 60);
            s.headMin = std::min(s.headMin, at(f, kHead).y);
            const rs::Vec3 hand = at(f, kHandR);
            s.handTop = std::max({s.handTop, hand.y, at(f, kHandL).y});
            const rs::Vec3 foot = at(f, kFootL);
            s.footTop = std::max(s.footTop, foot.y);
            // How far a hand and a foot travel: what a dance or a stride sets going.
            s.limbTravel += glm::length(hand - s.lastHand) + glm::length(foot - s.lastFoot);
            s.lastHand = hand;
            s.lastFoot = foot;
        }
        // Has to be read before the figure is destroyed on the next line.
        const float headEnd = at(f, kHead).y;
        e.destroyImmediate(f);
        return std::pair{s, headEnd};
    };
    // Measured on a newly built figure before any tick, and used as the yardstick for the Idle and
    // Win checks.
    const float standingHead = [&] {
        rs::GameObject& f = make("Char_Dapperman");
        const float y = at(f, kHead).y;
        e.destroyImmediate(f);
        return y;
    }();
    ASSERT_GT(standingHead, 1.2f);

    {
        auto [s, headEnd] = play("Char_Dapperman", "Die", 1.5);
        EXPECT_LT(headEnd, 0.45f) << "Die ends lying on the ground";
    }
    {
        auto [s, headEnd] = play("Char_Zombie", "Die", 1.5);
        EXPECT_LT(headEnd, 0.45f) << "a zombie falls over too";
    }
    {
        auto [s, headEnd] = play("Char_Dapperman", "Idle", 2.0);
        EXPECT_GT(s.headMin, standingHead - 0.05f) << "Idle stands";
        EXPECT_LT(s.limbTravel, 0.5f) << "and barely moves";
    }
    {
        auto [s, headEnd] = play("Char_Dapperman", "Jump", 0.6);
        EXPECT_GT(s.footTop, 0.35f) << "Jump leaves the ground";
    }
    {
        auto [s, headEnd] = play("Char_Dapperman", "Win", 1.0);
        EXPECT_GT(s.handTop, standingHead) << "Win throws the hands over the head";
    }
    for (const char* dance : {"Dance", "Dance1", "Dance2", "Dance3", "Dance4", "Dance5", "Dance6", "Dance7", "Dance8",
                              "Dance9"}) {
        SCOPED_TRACE(dance);
        auto [s, headEnd] = play("Char_Girl1", dance, 2.0);
        // Two seconds are 120 ticks, so the limit asks for an average of a little over 8 mm per
        // frame from one hand and one foot together. Idle has to stay under half that total in the
        // same time.
        EXPECT_GT(s.limbTravel, 1.0f) << "a dance moves the limbs a lot";
        EXPECT_GT(headEnd, 0.9f) << "and stays on its feet";
    }
    for (const char* moving : {"Run", "Walk"}) {
        SCOPED_TRACE(moving);
        auto [s, headEnd] = play("Char_BadBoi", moving, 1.2);
        EXPECT_GT(s.limbTravel, 1.0f) << "the limbs swing";
        EXPECT_GT(s.footTop, 0.08f) << "the feet lift";
    }
}

}  // namespace
