/*
 * Plays the endings of a level in a running engine and checks what the player would be left with.
 * A test sets flags on the map and values in the shared game data, calls SettingUp to arrange the
 * stage for the chosen ending, then EndRunning to start the run. Frames are stepped until the
 * victory screen opens, after which money, level, labels, animation states and positions are read.
 * The order matters: flags and car value are in place before SettingUp, and SettingUp comes before
 * EndRunning or Win.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "game/car/Car.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/core/UIManager.h"
#include "game/endings/EndPlace.h"
#include "game/runner/MapTunning.h"
#include "game/track/Zombies.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/screens/CanvasVictory.h"
#include "game/track/BlockText.h"

namespace {

// A tuning map at the end of its road with the shipped stage and screens, the player's node at
// the road's last point; the test starts the ending as the controller does there.
class Endings : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps the folders apart, both between tests of one process and
        // between processes running at the same time.
        dir = std::filesystem::temp_directory_path() /
              ("rs_endings_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        GameContent& content = e.system<GameContent>();
        content.load(GameContent::defaultFolder());
        data = &e.createGameObject("data").addComponent<DataManager>();
        rs::GameObject& uiObject = e.createGameObject("ui");
        ui = &uiObject.addComponent<UIManager>();
        ui->uiCanvasParentTrans = rs::Ref<rs::GameObject>(&e.createGameObject("screens"));
        stage = content.instantiate("EndPlace").getComponent<EndPlace>();

        map = newMap();
        player = &e.createGameObject("PlayerCon").addComponent<PlayerCon>();
        player->transform().setPosition(map->lastRoadPos->transform().position());
        e.runFrames(1);
        // Set after the first frame, so nothing the new components do in that frame can overwrite
        // the starting values the tests count from.
        game().money = 0;
        // A level after the first: the menu waits for a tap instead of starting a run itself.
        game().level = 5;
    }
    // The engine is a member of the fixture, so it is still alive here and is destroyed only after
    // the folder has gone.
    void TearDown() override {
        std::filesystem::remove_all(dir);
    }

    // A level's map with its road's last point and the stage's anchors down the road.
    MapTunning* newMap() {
        rs::GameObject& mapObject = e.createGameObject("Map");
        auto anchor = [&](const char* name, float z) {
            rs::GameObject& o = e.createGameObject(name, &mapObject.transform());
            o.transform().setLocalPosition({0, 0, z});
            return &o;
        };
        MapTunning* m = &mapObject.addComponent<MapTunning>();
        // Local z values: the ending's start lies 6 beyond the road's last point, and its end 24
        // beyond that.
        m->lastRoadPos = anchor("LastRoadPos", 100);
        m->endStartPoint = anchor("EndStartPoint", 106);
        m->endEndPoint = anchor("EndEndPoint", 130);
        return m;
    }
    GameData& game() { return data->gameData; }
    // Converts seconds to frames at 60 a second, rounding to the nearest: 2.5 s is 150 frames.
    void seconds(double s) { e.runFrames(static_cast<int>(s * 60 + 0.5)); }
    bool victory() { return ui->IsUICanvasOpened<CanvasVictory>(); }
    // Runs until the victory screen opens; the seconds it took, or -1.
    double untilVictory(double limit) {
        // The screen is checked before each frame, so one that is already open gives 0. A limit of
        // 5 s means 300 checks, and the largest result is 299 / 60.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (victory()) return i / 60.0;
            e.runFrames(1);
        }
        return -1;
    }
    // Sets the four flags together, so none is left over from an earlier case.
    void setFlags(bool emoji, bool fatMan, bool wall, bool race) {
        map->isEmojiEnd = emoji;
        map->isFatManEnd = fatMan;
        map->isWall = wall;
        map->isRacingEnd = race;
    }

    std::filesystem::path dir;
    // Owns the objects behind the raw pointers below; they are valid only while those objects
    // live, and a test that destroys the map must replace its pointer.
    rs::Engine e;
    DataManager* data = nullptr;
    UIManager* ui = nullptr;
    EndPlace* stage = nullptr;
    MapTunning* map = nullptr;
    PlayerCon* player = nullptr;
};

TEST_F(Endings, SeveralFlagsTakeTheFirstInOrderForBothTheSetUpAndTheRun) {
    using K = MapTunning::EndingKind;
    const struct {
        bool emoji, fatMan, wall, race;
        K kind;
    } cases[] = {{true, true, true, true, K::Emoji},   {false, true, true, true, K::FatMan},
                 {false, false, true, true, K::Wall},   {false, false, false, true, K::Racing},
                 {true, false, true, false, K::Emoji},  {false, true, false, true, K::FatMan},
                 {false, false, false, false, K::Formula}};
    for (const auto& c : cases) {
        setFlags(c.emoji, c.fatMan, c.wall, c.race);
        EXPECT_EQ(map->ChosenEnding(), c.kind);
    }

    // The set-up shows the chosen ending's root; the run is that ending's run.
    setFlags(true, false, true, false);
    map->SettingUp();
    EXPECT_TRUE(stage->emojiObject->activeSelf());
    EXPECT_FALSE(stage->wallObject->activeSelf());
    // 100 is enough for the first block, whose threshold is 10, so its label must be gone after
    // the run.
    game().curCarValue = 100;
    map->EndRunning();
    seconds(6.0);
    EXPECT_FALSE(stage->emojiTextObject[0]->activeSelf()) << "the emoji run broke the first block";
    EXPECT_FALSE(stage->wallAnimList[0]->IsInState("Wall")) << "no wall was touched";
}

TEST_F(Endings, TheEmojiRunBreaksBlocksWhileTheValueReachesTheirThresholds) {
    // Pairs on either side of a threshold show that reaching it is enough: 9 breaks nothing and 10
    // breaks one, 79 breaks two and 80 three. 5000 shows that the count stops at 24.
    const struct {
        int value;
        int broken;
    } cases[] = {{9, 0}, {10, 1}, {79, 2}, {80, 3}, {120, 4}, {1399, 23}, {1400, 24}, {5000, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE("car value " + std::to_string(c.value));
        // The previous case leaves the screen open, and untilVictory would then return 0 before
        // the new run had begun.
        ui->CloseUI<CanvasVictory>();
        // A fresh map for each run, as each level has its own.
        e.destroy(map->gameObject());
        map = newMap();
        map->isEmojiEnd = true;
        e.runFrames(1);
        // The previous run left the player down the stage, so it goes back to the start of the
        // ending.
        player->transform().setPosition(map->lastRoadPos->transform().position());
        game().curCarValue = c.value;
        // Cleared for each case, so the sum is this run's pay alone: 120 breaks four blocks and
        // must give 40.
        game().money = 0;
        map->SettingUp();
        map->EndRunning();
        ASSERT_GE(untilVictory(30.0), 0.0) << "every emoji run is won";
        EXPECT_EQ(game().money, 10 * c.broken) << "10 a block";
        for (int i = 0; i < static_cast<int>(stage->emojiTextObject.size()); ++i)
            EXPECT_EQ(stage->emojiTextObject[static_cast<size_t>(i)]->activeSelf(), i >= c.broken) << "label " << i;
        // The count of broken blocks is also the index of the first one standing. With 24 broken
        // there is no such block to look up.
        if (c.broken < 24) {
            EXPECT_LT(player->transform().position().z, stage->emojiTransList[static_cast<size_t>(c.broken)]->transform().position().z)
                << "the car recoiled behind the block that stopped it";
        }
    }
    // Relies on the last case in the table, 5000, having broken every block.
    EXPECT_GT(stage->emojiTransList.back()->transform().localPosition().y, stage->emojiRootPostList.back().y + 4.0f)
        << "after a full run the last block jumps away";
}

TEST_F(Endings, AWinOpensTheVictory194SecondsLater) {
    map->SettingUp();
    map->Win();
    const double took = untilVictory(5.0);
    // 1.94 s is 116.4 frames, while the measured time is a whole number of frames, so the
    // tolerance is one and a half frames.
    EXPECT_NEAR(took, 1.94, 1.5 / 60) << "a win always opens the victory 1.94 s later";
    EXPECT_FALSE(player->isMovable);
    map->Win();
    // Longer than the 1.94 s delay, so a second win would have had time to take effect. The level
    // started at 5, and one win makes it 6.
    seconds(2.5);
    EXPECT_EQ(game().level, 6) << "a second call does not win the level again";
}

TEST_F(Endings, ACarWithoutWeaponsStopsAtTheFirstWallAndStillWinsUnpaid) {
    map->isWall = true;
    map->wallNum = 8;
    map->SettingUp();
    map->EndRunning();
    ASSERT_GE(untilVictory(20.0), 0.0);
    // Money started at 0 in SetUp, so any pay for the run would show here.
    EXPECT_EQ(game().money, 0);
    EXPECT_TRUE(stage->wallAnimList[0]->IsInState("Norm")) << "the first wall still stands";
    EXPECT_LT(player->transform().position().z, stage->wallTransList[0]->transform().position().z);
}

TEST_F(Endings, TheFatManRunEndsAtTheStopPointAndKnocksOverTheMenInTheWay) {
    map->isFatManEnd = true;
    // The player's car, whose collider meets the men's triggers.
    Car::cur = e.system<GameContent>().instantiate("Sedan", &player->transform()).getComponent<Car>();
    // The set-up runs before the man is moved. The move puts him at x = 0, where the player is,
    // and keeps his z, so his place along the street is unchanged.
    map->SettingUp();
    // One fat man right on the car's line.
    stage->fatManTransList[0]->transform().setPosition(
        {0.0f, 0.0f, stage->fatManTransList[0]->transform().position().z});
    map->EndRunning();
    ASSERT_GE(untilVictory(40.0), 0.0);
    EXPECT_LT(glm::distance(player->transform().position(), stage->fatManStopTrans->transform().position()), 1e-3f);
    auto man = [&](size_t i) { return stage->fatManTransList[i]->getComponent<FatMan>(); };
    EXPECT_TRUE(man(0)->anim->IsInState("Die")) << "the man on the car's line fell";
    int dancing = 0;
    // Starts at 1 because man 0 was put in the car's way; the total must match the number of the
    // others, so a single one knocked over fails the test.
    for (size_t i = 1; i < stage->fatManTransList.size(); ++i) dancing += man(i)->anim->IsInState("Dance2") ? 1 : 0;
    EXPECT_EQ(dancing, static_cast<int>(stage->fatManTransList.size()) - 1) << "the men beside the line dance on";

    // The next fat-man street stands every man up again, ready to fall.
    map->SettingUp();
    // Half a second of frames lets the animation settle before its state is read.
    seconds(0.5);
    EXPECT_FALSE(man(0)->isTriifger);
    EXPECT_TRUE(man(0)->anim->IsInState("Dance2")) << man(0)->anim->CurrentStateName();
    // The current car is static and outlives the fixture, so it is cleared before this test's
    // engine, which owns the car, is destroyed.
    Car::cur = {};
}

TEST_F(Endings, ChangingTheCarValueOnAnEmojiMapRecoloursEveryLabelAtOnce) {
    map->isEmojiEnd = true;
    game().curCarValue = 50;
    map->SettingUp();
    // The third label needs 80, so 50 leaves it red.
    EXPECT_EQ(stage->emojiTextList[2]->color, stage->red);
    ASSERT_TRUE(ui->OpenUI<CanvasGamePlay>());
    e.runFrames(1);
    CanvasGamePlay::AddCarValue(50);  // a gate passed on the road
    EXPECT_EQ(game().curCarValue, 100);
    // No frame runs between the change and these checks, so the recolouring must happen inside
    // AddCarValue. 100 reaches the third threshold of 80 but not the fourth.
    EXPECT_EQ(stage->emojiTextList[2]->color, stage->green);
    EXPECT_EQ(stage->emojiTextList[3]->color, stage->red);
    // 100 - 95 = 5, below the first threshold of 10, so even the first label must turn back to
    // red.
    CanvasGamePlay::AddCarValue(-95);
    EXPECT_EQ(stage->emojiTextList[0]->color, stage->red) << "5 breaks nothing";
}

}  // namespace
