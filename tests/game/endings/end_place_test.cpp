/*
 * Takes the level-ending stage through its different endings and checks where cars, figures and
 * blocks stand, what gets broken and how much money is paid. One fixture loads the game content
 * and puts a map with two road anchors beside the stage; a second adds a car with hand-picked
 * weapons. Tests follow one order: a set-up call picks the ending and resets it, then an action is
 * triggered, then frames run until it has played out. Car value and money are shared through the
 * data manager's game data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "game/car/Car.h"
#include "game/car/VehiclePart.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/endings/EndPlace.h"
#include "game/runner/MapTunning.h"
#include "game/track/BlockText.h"

namespace {

// The shipped stage beside a level map whose ending anchors lie down the road.
class Stage : public ::testing::Test {
protected:
    // The order counts: the preferences path comes before the data manager, the content before
    // what is instantiated from it, and the map with its anchors before the stage that is placed
    // by them.
    void SetUp() override {
        // The process id and the test name keep runs that overlap from sharing one folder.
        dir = std::filesystem::temp_directory_path() /
              ("rs_stage_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        // A fixed seed makes the random picks, such as dances, repeat from run to run.
        e.random().setSeed(7);
        GameContent& content = e.system<GameContent>();
        content.load(GameContent::defaultFolder());
        data = &e.createGameObject("data").addComponent<DataManager>();
        rs::GameObject& mapObject = e.createGameObject("Map");
        start = &e.createGameObject("EndStartPoint", &mapObject.transform());
        start->transform().setLocalPosition({0, 0, 106});
        end = &e.createGameObject("EndEndPoint", &mapObject.transform());
        end->transform().setLocalPosition({0, 0, 130});
        map = &mapObject.addComponent<MapTunning>();
        map->endStartPoint = start;
        map->endEndPoint = end;
        stage = content.instantiate("EndPlace").getComponent<EndPlace>();
        e.runFrames(1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Rounds to the nearest frame at 60 per second, so 0.45 s is 27 frames and 0.03 s is 2. A
    // short wait can thus be slightly less than asked.
    void seconds(double s) { e.runFrames(static_cast<int>(s * 60 + 0.5)); }
    GameData& game() { return data->gameData; }
    // The root object of each ending, used to check that the others are off. An ending left out of
    // this list would escape that check.
    std::vector<rs::GameObject*> roots() {
        return {stage->formulaObject.get(), stage->soloQueueObject.get(), stage->buyCarObject.get(),
                stage->emojiObject.get(),   stage->fatManObject.get(),    stage->wallObject.get(),
                stage->racingObject.get()};
    }

    std::filesystem::path dir;
    rs::Engine e;
    // Plain pointers to objects that live in the engine above. They own nothing and are not to be
    // used once their object is destroyed.
    DataManager* data = nullptr;
    rs::GameObject* start = nullptr;
    rs::GameObject* end = nullptr;
    MapTunning* map = nullptr;
    EndPlace* stage = nullptr;
};

TEST_F(Stage, IsTheOneStageAndSurvivesSceneLoads) {
    ASSERT_TRUE(stage);
    EXPECT_EQ(EndPlace::cur.get(), stage);
    EXPECT_EQ(stage->emojiRootPostList.size(), stage->emojiTransList.size()) << "every block's place is captured";
    // The lists go together by index: entry i of the angles is the captured pose of light i, and
    // the light test below reads them in that way.
    EXPECT_EQ(stage->formulaLightAngles.size(), stage->formulaLights.size());
    EXPECT_GE(stage->humanInfoList.size(), static_cast<size_t>(kHumanTypeCount)) << "a figure per character";
    EXPECT_GE(stage->raceColorList.size(), 7u) << "a colour per car type";
}

TEST_F(Stage, RandomDancesAreTheSixDancesAndNeverDanceSix) {
    std::set<std::string> seen;
    // With six equally likely names, missing one in 600 draws is practically impossible. Comparing
    // whole sets also catches a name that does not belong.
    for (int i = 0; i < 600; ++i) seen.insert(stage->GetRandomDance());
    const std::set<std::string> six{"Dance", "Dance1", "Dance2", "Dance3", "Dance4", "Dance5"};
    EXPECT_EQ(seen, six);
}

TEST_F(Stage, EachSetUpShowsExactlyItsRootAtTheRoadsEndFacingDownTheRoad) {
    const struct {
        const char* name;
        std::function<void()> setup;
        rs::GameObject* root;
    } setups[] = {
        {"formula", [this] { stage->SetupFormula(); }, stage->formulaObject.get()},
        {"emoji", [this] { stage->SetupEmoji(); }, stage->emojiObject.get()},
        {"fat man", [this] { stage->SetupFatMan(); }, stage->fatManObject.get()},
        {"wall", [this] { stage->SetupWall(8); }, stage->wallObject.get()},
        {"race", [this] { stage->SetupRace(); }, stage->racingObject.get()},
        {"solo queue", [this] { stage->SetupSoloQueue(); }, stage->soloQueueObject.get()},
    };
    for (const auto& s : setups) {
        SCOPED_TRACE(s.name);
        // Moves the stage away before each set-up. Otherwise the position check would pass on what
        // the previous set-up left behind.
        stage->transform().setPosition({5, 1, -40});
        s.setup();
        // Checks both sides: the chosen root is on and the others are off, including the one the
        // previous pass switched on.
        for (rs::GameObject* root : roots()) EXPECT_EQ(root->activeSelf(), root == s.root) << root->name();
        EXPECT_LT(glm::distance(stage->transform().position(), start->transform().position()), 1e-4f);
        // The anchors lie at z 106 and z 130, so facing down the road means facing +Z.
        EXPECT_LT(glm::distance(stage->transform().forward(), rs::Vec3(0, 0, 1)), 1e-4f);
    }
}

TEST_F(Stage, GirlPlacesBeyondTheGirlsStayEmptyAndNoGirlIsUsedTwice) {
    const std::vector<GirlInfo> allGirls = stage->girlInfoList;
    const auto allPlaces = stage->girlFormulaStandPos;
    ASSERT_GE(allGirls.size(), 3u);
    ASSERT_GT(allPlaces.size(), allGirls.size()) << "the stage has spare places";
    // Covers spare places, no girls at all, and more girls than places. The number shown is the
    // smaller of the two: 3 girls on 2 places give 2.
    const struct {
        size_t girls, places;
    } cases[] = {{3, 6}, {2, 6}, {1, 6}, {0, 6}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.girls) + " girls, " + std::to_string(c.places) + " places");
        stage->girlInfoList.assign(allGirls.begin(), allGirls.begin() + static_cast<long>(c.girls));
        stage->girlFormulaStandPos.assign(allPlaces.begin(), allPlaces.begin() + static_cast<long>(c.places));
        stage->SetupFormula();
        const size_t shown = std::min(c.girls, c.places);
        // Fatal on a mismatch, because the loop below indexes the list up to this count.
        ASSERT_EQ(stage->currentFormulaGirl.size(), shown);
        std::set<rs::GameObject*> used;
        for (size_t i = 0; i < shown; ++i) {
            rs::GameObject* girl = stage->currentFormulaGirl[i].gameObject.get();
            EXPECT_TRUE(used.insert(girl).second) << "girl used twice";
            EXPECT_TRUE(girl->activeSelf());
            EXPECT_LT(glm::distance(girl->transform().position(), stage->girlFormulaStandPos[i]->transform().position()),
                      1e-3f)
                << "girl " << i << " stands on place " << i;
        }
        int active = 0;
        // Counts over the girls the stage can currently choose from, so one left visible without a
        // place would show up here.
        for (const GirlInfo& g : stage->girlInfoList) active += g.gameObject->activeSelf() ? 1 : 0;
        EXPECT_EQ(active, static_cast<int>(shown)) << "the others stay hidden";
    }
    stage->girlInfoList = allGirls;
    stage->girlFormulaStandPos = allPlaces;
}

TEST_F(Stage, EveryShowRestartsTheLightsFromTheirCapturedPose) {
    ASSERT_FALSE(stage->formulaLights.empty());
    stage->SetupFormula();
    // 27 frames are enough to carry the light more than 3 degrees from its pose, so the reset that
    // follows has something to undo.
    seconds(0.45);
    rs::Transform& light = stage->formulaLights[0]->transform();
    EXPECT_GT(glm::distance(light.localEulerAngles(), stage->formulaLightAngles[0]), 3.0f) << "the light sweeps";
    stage->SetupFormula();
    // No frame has run since the second set-up, so the pose is put back inside the call. Starting
    // from the half-swept angle would shift the centre of the swing with each show.
    EXPECT_LT(glm::distance(light.localEulerAngles(), stage->formulaLightAngles[0]), 1e-3f);
    // Several sweeps must stay within the swing around the captured yaw. Two sweeps running at
    // once, or a moved centre, could go beyond it.
    seconds(stage->formulaLightSeconds * 3 + 0.1);
    EXPECT_LT(std::abs(light.localEulerAngles().y - stage->formulaLightAngles[0].y), stage->formulaLightSwing + 0.5f)
        << "it swings about the captured pose, no further";
}

TEST_F(Stage, TheShowLandsTheGirlsOneAfterAnotherAndIsDoneAfter416Seconds) {
    stage->SetupFormula();
    bool done = false;
    stage->RaiseTheGround([&] { done = true; });
    // Stops just short of the end and then steps just past it, so the callback is held to within
    // 0.05 s of the show's length on either side.
    seconds(EndPlace::kShowSeconds - 0.05);
    EXPECT_FALSE(done);
    seconds(0.1);
    EXPECT_TRUE(done) << "0.88 + 3.28 s";
    const rs::Transform& human = stage->humanTrans->transform();
    EXPECT_LT(glm::distance(human.position(), stage->humanFormulaStandPos->transform().position()), 1e-3f);
    for (size_t i = 0; i < stage->currentFormulaGirl.size(); ++i)
        EXPECT_LT(glm::distance(stage->currentFormulaGirl[i].gameObject->transform().position(),
                                stage->girlFormulaPostJumpPos[i]->transform().position()),
                  1e-3f)
            << "girl " << i;
}

TEST_F(Stage, TheGirlsJumpsGrowLongerDownTheLine) {
    stage->SetupFormula();
    ASSERT_GE(stage->currentFormulaGirl.size(), 3u);
    stage->RaiseTheGround(nullptr);
    // Landing time of girl i counted from RaiseTheGround: the wait for the fireworks, one jump,
    // and one more stagger for each girl ahead of her.
    const auto landedAt = [&](size_t i) {
        return EndPlace::kFireworkDelay + EndPlace::kGirlJumpSeconds + EndPlace::kGirlJumpStagger * static_cast<float>(i);
    };
    auto state = [&](size_t i) { return stage->currentFormulaGirl[i].animator->CurrentStateName(); };
    // rfind with position 0 matches only at the start of the name, so Dance and Dance1 to Dance5
    // all count as dancing.
    auto dancing = [&](size_t i) { return state(i).rfind("Dance", 0) == 0; };
    seconds(0.1);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(dancing(i)) << "girl " << i << " waits dancing, not " << state(i);
    // Just after the second girl's landing: the first two stand, the third is still in the air.
    seconds(landedAt(1) + 0.03 - 0.1);
    // True once a girl stands on the landing place with her own index.
    auto at = [&](size_t i) {
        return glm::distance(stage->currentFormulaGirl[i].gameObject->transform().position(),
                             stage->girlFormulaPostJumpPos[i]->transform().position()) < 1e-3f;
    };
    EXPECT_TRUE(at(0));
    EXPECT_TRUE(at(1));
    EXPECT_FALSE(at(2));
    EXPECT_TRUE(dancing(0)) << "a landed girl dances again, not " << state(0);
    EXPECT_EQ(state(2), "Jump") << "the girl in the air plays her jump";
    // The clock already stands just after the second landing, so only the difference is added. It
    // reaches past the landing time of a sixth girl, and the third is down well before that.
    seconds(landedAt(5) - landedAt(1) + 0.05);
    EXPECT_TRUE(at(2));
    EXPECT_TRUE(dancing(2)) << state(2);
}

TEST_F(Stage, TheGradingPutsBothCarsOnThePodiumAndTheWinnerOnTheTopStep) {
    stage->SetupSoloQueue();
    rs::GameObject& mine = e.createGameObject("Mine");
    rs::GameObject& theirs = e.createGameObject("Theirs");
    mine.transform().setPosition({-1, 0, 100});
    theirs.transform().setPosition({1, 0, 100});
    // The opponent's car comes first and the player's second. Swapped arguments would send each
    // car to the other's podium place.
    stage->SoloEvaluate(theirs.transform(), mine.transform());
    EXPECT_TRUE(stage->humanObject && stage->humanObject->activeSelf()) << "the character stands beside the cars";
    seconds(0.9);
    EXPECT_LT(glm::distance(mine.transform().position(), stage->playerEvalPos->transform().position()), 1e-3f);
    EXPECT_LT(glm::distance(theirs.transform().position(), stage->opponentEvalPos->transform().position()), 1e-3f);
    // The car is also scaled down on its way to the podium, from 1 to 0.52.
    EXPECT_NEAR(mine.transform().localScale().x, 0.52f, 1e-4f);
    stage->PlayerSoloWin();
    // Long enough for the character to jump from beside the cars to the top step and start a dance
    // there.
    seconds(0.6);
    EXPECT_LT(glm::distance(stage->humanTrans->transform().position(), stage->firstPrizePos->transform().position()), 1e-3f);
    EXPECT_EQ(stage->humanAnim->CurrentStateName().rfind("Dance", 0), 0u) << "it dances on landing, not "
                                                                          << stage->humanAnim->CurrentStateName();
}

// --- Emoji row --------------------------------------------------------------------------------

TEST_F(Stage, AValueEqualToABlocksThresholdBreaksItOneLessStops) {
    const std::vector<int> thresholds{10, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400, 440, 480,
                                      520, 560, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500};
    EXPECT_EQ(stage->emojiDamage, thresholds) << "the row's thresholds";
    // An EndPlace outside any scene holds only the defaults written in the code. The table is
    // therefore pinned for both the instantiated stage and the class, and a change has to reach
    // both.
    EXPECT_EQ(EndPlace().emojiDamage, thresholds) << "the component's defaults";
    // The car stops when its value is below the block's threshold. Block 15 needs 600, so 600
    // breaks it and 599 does not; a value far above the last threshold breaks the last block too.
    const struct {
        int value, block;
        bool stops;
    } cases[] = {{10, 0, false}, {9, 0, true},  {0, 0, true},      {40, 1, false},   {39, 1, true},
                 {600, 15, false}, {599, 15, true}, {1500, 24, false}, {1499, 24, true}, {5000, 24, false}};
    for (const auto& c : cases) {
        game().curCarValue = c.value;
        EXPECT_EQ(stage->IsStopEmoji(c.block), c.stops) << "value " << c.value << ", block " << c.block;
    }
}

TEST_F(Stage, LabelsAreGreenWhereTheCarBreaksTheBlockAndRedWhereNot) {
    game().curCarValue = 100;
    stage->SetupEmoji();
    for (size_t i = 0; i < stage->emojiTextList.size(); ++i) {
        EXPECT_TRUE(stage->emojiTextObject[i]->activeSelf());
        // With a value of 100 the blocks at 10, 40 and 80 are green, and from 120 on they are red.
        // Equality counts as breaking, the same as in IsStopEmoji.
        EXPECT_EQ(stage->emojiTextList[i]->color, stage->emojiDamage[i] <= 100 ? stage->green : stage->red) << i;
        EXPECT_EQ(stage->emojiTextList[i]->text, std::to_string(stage->emojiDamage[i])) << "the threshold in big numbers";
    }
    game().curCarValue = 400;
    // Recolours the labels for a new car value without a fresh set-up. Block 10 needs exactly 400
    // and turns green, while block 11 needs 440 and stays red.
    stage->UpdateEmojiColor();
    EXPECT_EQ(stage->emojiTextList[10]->color, stage->green);
    EXPECT_EQ(stage->emojiTextList[11]->color, stage->red);
}

TEST_F(Stage, ABlockCountsAsReachedOnceTheCarsReachIsPastIt) {
    stage->SetupEmoji();
    const float z = stage->emojiTransList[3]->transform().position().z;
    const float reach = stage->hitDistanceOffset;
    // A block is reached when the car's z plus hitDistanceOffset goes beyond the block's z. Only
    // the distance along the road matters; the last check is 2 units to the side.
    EXPECT_FALSE(stage->IsPassEmoji(3, {0, 0, z - reach - 0.01f}));
    EXPECT_TRUE(stage->IsPassEmoji(3, {0, 0, z - reach + 0.01f}));
    EXPECT_TRUE(stage->IsPassEmoji(3, {2, 0, z + 3}));
}

TEST_F(Stage, ABrokenBlockPaysTenFliesToItsSideAndLosesItsLabel) {
    stage->SetupEmoji();
    game().money = 5;
    // Copies taken before the crash, since the blocks themselves move. The flights are measured
    // against them, and so is the restored row at the end.
    const rs::Vec3 even = stage->emojiTransList[0]->transform().position();
    const rs::Vec3 odd = stage->emojiTransList[1]->transform().position();
    stage->CrashEmoji(0);
    stage->CrashEmoji(1);
    // The starting 5 plus 10 for each of the two blocks, paid at the call and not after the
    // flight.
    EXPECT_EQ(game().money, 25);
    EXPECT_FALSE(stage->emojiTextObject[0]->activeSelf());
    seconds(0.5);
    EXPECT_NEAR(stage->emojiTransList[0]->transform().position().x - even.x, 7.42f, 1e-3f) << "even blocks go right";
    EXPECT_NEAR(stage->emojiTransList[1]->transform().position().x - odd.x, -7.42f, 1e-3f) << "odd blocks go left";
    EXPECT_NEAR(stage->emojiTransList[0]->transform().position().y - even.y, -3.8f, 1e-3f);
    // A set-up must bring broken blocks back from where they flew, using the places captured
    // earlier. The stage returns to the same anchor, so world positions can be compared.
    stage->SetupEmoji();
    EXPECT_LT(glm::distance(stage->emojiTransList[0]->transform().position(), even), 1e-3f) << "the next level's row is whole";
}

// --- Walls ------------------------------------------------------------------------------------

TEST_F(Stage, WallsBeyondTheLevelsCountAreInvisible) {
    // The counts rise, so a set-up must also bring back walls that the previous one had hidden.
    // They are hidden by a scale of zero, not by being switched off.
    for (int n : {1, 8, 12}) {
        stage->SetupWall(n);
        for (size_t i = 0; i < stage->wallTransList.size(); ++i)
            EXPECT_FLOAT_EQ(stage->wallTransList[i]->transform().localScale().x, static_cast<int>(i) < n ? 1.0f : 0.0f)
                << "wall " << i << " of " << n;
    }
}

// A car whose part list is the given weapons, each a part object of its own.
class Weapons : public Stage {
protected:
    // Parts enter the car's list in the order of these calls, which the arming order depends on.
    // Each hangs under the car, so a part that falls off shows by its missing parent.
    VehiclePart& part(const std::string& name, bool gun, bool ram) {
        rs::GameObject& o = e.createGameObject(name, &car->transform());
        VehiclePart& p = o.addComponent<VehiclePart>();
        p.isGun = gun;
        p.isWallDestructible = ram;
        car->currentPartList.emplace_back(&p);
        return p;
    }
    void SetUp() override {
        Stage::SetUp();
        car = e.system<GameContent>().instantiate("Sedan").getComponent<Car>();
        // The car comes with parts of its own. They are dropped so that only the weapons a test
        // adds can count.
        car->currentPartList.clear();
        Car::cur = car;
        stage->SetupWall(8);
    }
    void TearDown() override {
        // Car::cur is static and outlives the fixture, so it is cleared before the engine goes
        // away and the next test cannot meet a car that no longer exists.
        Car::cur = {};
        Stage::TearDown();
    }
    Car* car = nullptr;
};

// A gun breaks two walls and a ram one, so two guns and a ram make 2 x 2 + 1 = 5. The ram is added
// first on purpose, to show that the guns still go ahead of it.
TEST_F(Weapons, TwoGunsAndARamBreakFiveWallsGunsFirstThenTheCarStops) {
    VehiclePart& ram = part("Ram", false, true);
    VehiclePart& gun1 = part("Gun1", true, false);
    VehiclePart& gun2 = part("Gun2", true, false);
    game().money = 0;
    // Builds the weapon queue from the car's part list, so the parts have to be in place before
    // this call.
    stage->HandleWall();
    ASSERT_EQ(stage->destructiblePartList.size(), 3u);
    EXPECT_EQ(stage->destructiblePartList[0].get(), &gun1) << "guns first, in part order";
    EXPECT_EQ(stage->destructiblePartList[2].get(), &ram);
    EXPECT_FLOAT_EQ(stage->detectOffset, stage->gunRange);
    // The weapon at the head of the queue and its reach before each wall. The reach drops from gun
    // range to melee range when the ram's turn comes.
    const struct {
        VehiclePart* armed;
        float reach;
    } walls[] = {{&gun1, stage->gunRange}, {&gun1, stage->gunRange}, {&gun2, stage->gunRange},
                 {&gun2, stage->gunRange}, {&ram, stage->meleeRange}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("wall " + std::to_string(i));
        // Fatal if the car stops early, because reading the front of an empty queue below would be
        // undefined.
        ASSERT_FALSE(stage->IsStopWall());
        EXPECT_EQ(stage->destructiblePartList.front().get(), walls[i].armed);
        EXPECT_FLOAT_EQ(stage->detectOffset, walls[i].reach);
        stage->CrashWall(i);
    }
    EXPECT_TRUE(stage->IsStopWall()) << "the sixth wall stops the car";
    // Five walls at 10 each. The sixth only stops the car and pays nothing.
    EXPECT_EQ(game().money, 50);
    EXPECT_EQ(gun1.transform().parent(), nullptr) << "a spent weapon falls off";
    EXPECT_EQ(car->currentPartList.size(), 3u) << "but stays in the car's part list";
}

TEST_F(Weapons, ABrokenWallBurstsAndStandsWholeAgainAtTheNextSetUp) {
    part("Gun", true, false);
    stage->HandleWall();
    seconds(0.1);
    rs::Animator& wall = *stage->wallAnimList[0];
    ASSERT_TRUE(wall.IsInState("Norm"));
    std::vector<rs::Transform*> bricks = wall.transform().children();
    ASSERT_FALSE(bricks.empty());
    std::vector<rs::Vec3> rest;
    // Copies of the resting positions; the burst moves the bricks' own values.
    for (rs::Transform* b : bricks) rest.push_back(b->localPosition());
    stage->CrashWall(0);
    seconds(1.0);
    EXPECT_TRUE(wall.IsInState("Wall"));
    float moved = 0;
    // Takes the brick that went furthest, as some may hardly move. One of them has to get more
    // than 2 units away.
    for (size_t i = 0; i < bricks.size(); ++i) moved = std::max(moved, glm::distance(bricks[i]->localPosition(), rest[i]));
    EXPECT_GT(moved, 2.0f) << "the bricks fly apart";
    EXPECT_TRUE(stage->wallAnimList[1]->IsInState("Norm")) << "the next wall still stands";
    stage->SetupWall(8);
    // The bricks are posed by the wall's animator, so frames have to run after the set-up before
    // they can be expected back at rest.
    seconds(0.1);
    EXPECT_TRUE(wall.IsInState("Norm"));
    for (size_t i = 0; i < bricks.size(); ++i) {
        EXPECT_LT(glm::distance(bricks[i]->localPosition(), rest[i]), 1e-3f) << "brick " << i;
        EXPECT_LT(glm::distance(bricks[i]->localEulerAngles(), rs::Vec3(0)), 1e-2f) << "brick " << i << " upright";
    }
}

TEST_F(Weapons, APartThatIsBothGunAndRamIsArmedTwiceFirstAsAGun) {
    VehiclePart& both = part("Both", true, true);
    stage->HandleWall();
    // One part, two entries: one from being a gun and one from being a ram.
    ASSERT_EQ(stage->destructiblePartList.size(), 2u);
    EXPECT_EQ(stage->collisionNum, stage->rangeNum);
    stage->CrashWall(0);
    stage->CrashWall(1);
    // Two walls used up the gun entry and took it off the queue. The entry left over points to the
    // same part.
    ASSERT_EQ(stage->destructiblePartList.size(), 1u);
    EXPECT_EQ(stage->destructiblePartList.front().get(), &both);
    EXPECT_EQ(stage->collisionNum, stage->rangeNum) << "armed by what the part is first: a gun";
}

TEST_F(Weapons, NoWeaponStopsTheCarAtTheFirstWallWithoutPay) {
    game().money = 0;
    stage->HandleWall();
    // With nothing armed the queue is empty from the start, and that alone has to count as a stop,
    // before any wall is touched.
    EXPECT_TRUE(stage->IsStopWall());
    EXPECT_EQ(game().money, 0);
}

}  // namespace
