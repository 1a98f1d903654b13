#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/LevelFiles.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/car/EnginePrime.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/core/UIManager.h"
#include "game/endings/CanvasRacing.h"
#include "game/endings/EndPlace.h"
#include "game/runner/CameraCon.h"
#include "game/runner/MapTunning.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasVictory.h"

namespace {

using Shift = CanvasRacing::Shift;

// A race level at the end of its road with the shipped level, stage, screens and a camera rig:
// the test hands over to the race as the tuning map does when the car reaches the road's end.
class Racing : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rs_racing_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        GameContent& content = e.system<GameContent>();
        content.load(GameContent::defaultFolder());
        data = &e.createGameObject("data").addComponent<DataManager>();
        ui = &e.createGameObject("ui").addComponent<UIManager>();
        ui->uiCanvasParentTrans = rs::Ref<rs::GameObject>(&e.createGameObject("screens"));
        e.createGameObject("assets").addComponent<AssetHolder>();
        stage = content.instantiate("EndPlace").getComponent<EndPlace>();
        rs::GameObject& camObject = e.createGameObject("Camera");
        rig = &camObject.addComponent<CameraCon>();
        rig->cam = rs::Ref<rs::Camera>(&camObject.addComponent<rs::Camera>());
        e.runFrames(1);  // the save record loads
        raceLevel = test::firstLevelHolding("\"isRacingEnd\": true");
        ASSERT_GE(raceLevel, 0) << "a race level ships";
        game().level = raceLevel;
        newLevel();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A fresh level as the gameplay scene starts it: the controller creates the level's map, whose
    // set-up prepares the stage; the controller then stands at the road's end.
    void newLevel() {
        ui->CloseUI<CanvasRacing>();
        ui->CloseUI<CanvasVictory>();
        if (map) e.destroyImmediate(map->gameObject());
        if (player) e.destroyImmediate(player->gameObject());
        player = &e.createGameObject("PlayerCon").addComponent<PlayerCon>();
        e.runFrames(1);
        map = dynamic_cast<MapTunning*>(MapInstance::Cur.get());
        ASSERT_TRUE(map && map->IsRacingEnd());
        player->transform().setPosition(map->lastRoadPos->transform().position());
    }
    void noTutorial() { e.system<rs::Services>().prefs().setInt(CanvasRacing::RACING_TUT, 2710); }
    // The road's end: the map hands over to the race screen.
    CanvasRacing& race() {
        map->EndRunning();
        CanvasRacing* r = ui->GetUICanvas<CanvasRacing>();
        EXPECT_TRUE(r && ui->IsUICanvasOpened<CanvasRacing>()) << "the racing ending opens the race screen";
        return *r;
    }
    GameData& game() { return data->gameData; }
    void seconds(double s) { e.runFrames(static_cast<int>(s * 60 + 0.5)); }
    // Runs frames until the condition holds; false when it did not within the limit.
    template <class F>
    bool until(F condition, double limit) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (condition()) return true;
            e.runFrames(1);
        }
        return condition();
    }
    bool gearButtonShown(const CanvasRacing& r) { return r.gearUpButtonObject->activeInHierarchy(); }
    // The needle angle the marker stands for.
    static float markerNeedle(const CanvasRacing& r) { return std::fmod(r.MarkerAngle() - 109.0f + 360.0f, 360.0f); }

    std::filesystem::path dir;
    rs::Engine e;
    DataManager* data = nullptr;
    UIManager* ui = nullptr;
    EndPlace* stage = nullptr;
    CameraCon* rig = nullptr;
    MapTunning* map = nullptr;
    PlayerCon* player = nullptr;
    int raceLevel = -1;
};

TEST(RacingRule, ATapGradesByTheNeedlesDistanceFromTheMarkerLess109Degrees) {
    const struct {
        float needle, marker;
        Shift grade;
        const char* what;
    } cases[] = {
        {150.0f, 259.0f, Shift::Perfect, "on the marker"},
        {157.9f, 259.0f, Shift::Perfect, "just early, inside the perfect window"},
        {142.1f, 259.0f, Shift::Perfect, "just late, inside the perfect window"},
        {158.0f, 259.0f, Shift::Good, "d equal to the perfect half-width is only good"},
        {126.5f, 259.0f, Shift::Good, "late, inside the good window"},
        {173.9f, 259.0f, Shift::Good, "early, inside the good window"},
        {174.0f, 259.0f, Shift::Miss, "d equal to the good half-width is a miss"},
        {210.0f, 259.0f, Shift::Miss, "far too early"},
        {90.0f, 259.0f, Shift::Miss, "far too late"},
        {355.0f, 100.0f, Shift::Perfect, "a marker below 109 wraps round to 351"},
        {-5.0f, 100.0f, Shift::Perfect, "angles are read in 0..360"},
        {150.0f, 259.0f + 360.0f, Shift::Perfect, "a marker beyond 360 reads as the same angle"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanvasRacing::CheckNeedlePerfect(c.needle, c.marker, 8.0f, 24.0f), c.grade) << c.what;
}

// One race, five shifts: each tap is placed against the marker and raises the player's target
// time scale by that gear's gain times the grade's factor (1, 0.68 or 0.1).
TEST_F(Racing, EachShiftAddsItsGearsGainScaledByHowWellItWasTimed) {
    noTutorial();
    CanvasRacing& r = race();
    const struct {
        float aheadOfMarker;  // degrees the needle is short of the marker at the tap (early > 0)
        Shift grade;
        float gained;  // gear gain × grade factor
        bool rattles;  // the camera shakes for a moment
    } shifts[] = {
        {0.0f, Shift::Perfect, 0.04f * 1.0f, true},
        {32.0f, Shift::Miss, 0.04f * 0.1f, false},
        {15.0f, Shift::Good, 0.08f * 0.68f, true},
        {-15.0f, Shift::Good, 0.12f * 0.68f, true},
        {-32.0f, Shift::Miss, 0.242f * 0.1f, false},
    };
    auto offFollow = [&] { return glm::distance(rig->transform().position(), player->transform().position() + r.camOffset); };
    float expected = 1.0f;
    for (size_t i = 0; i < std::size(shifts); ++i) {
        const auto& s = shifts[i];
        SCOPED_TRACE("shift " + std::to_string(i + 1));
        ASSERT_TRUE(until([&] { return gearButtonShown(r); }, 15.0)) << "the gear button comes (back)";
        ASSERT_TRUE(until([&] { return r.curNeedleAngle <= markerNeedle(r) + s.aheadOfMarker; }, 15.0));
        EXPECT_EQ(r.CheckNeedlePerfect(), s.grade);
        r.OnClickGear();
        expected += s.gained;
        EXPECT_EQ(r.curGear, static_cast<int>(i) + 1);
        EXPECT_NEAR(r.curTimeScaleSpeed, expected, 1e-5f);
        EXPECT_FALSE(gearButtonShown(r)) << "hidden right after a shift";
        e.runFrames(1);
        EXPECT_EQ(offFollow() > 1e-4f, s.rattles) << "a good or perfect shift rattles the camera";
        seconds(0.35);
        EXPECT_LT(offFollow(), 1e-4f) << "and the rattle fades out";
        EXPECT_NEAR(r.PlayerTimeScale(), expected, 1e-5f) << "the car's speed steps up to the new target";
        EXPECT_EQ(r.gearText->text, std::to_string(i + 2));
    }
    EXPECT_NEAR(expected, 1.2042f, 1e-5f);
    seconds(1.0);
    EXPECT_FALSE(gearButtonShown(r)) << "no shift beyond the top gear";
    EXPECT_FALSE(r.targetSpeedObject->activeSelf()) << "the marker goes after the fifth shift";
    ASSERT_TRUE(until([&] { return !r.isNeedleAdjust; }, 15.0)) << "the needle pins at full revs";
    EXPECT_TRUE(r.needleJiggleTween.isActive()) << "and trembles against the stop";
    seconds(0.5);
    EXPECT_LE(r.curNeedleAngle, r.minMaxNeedleRotate.y + 6.0f + 1e-3f);
    EXPECT_GE(r.curNeedleAngle, r.minMaxNeedleRotate.y - 1e-3f);
    r.OnClickGear();
    EXPECT_EQ(r.curGear, 5) << "a further tap does nothing";
}

TEST_F(Racing, TheOpponentsTimeScaleRisesLinearlyToItsMaximumAndStaysThere) {
    noTutorial();
    CanvasRacing& r = race();
    seconds(CanvasRacing::kStartAt);
    ASSERT_TRUE(until([&] { return r.isRace; }, 1.0));
    const struct {
        double at;  // seconds after the start
        float opponent, player;
    } cases[] = {{0.0, 0.0f, 0.0f}, {0.67, 0.295f, 0.25f}, {1.34, 0.59f, 0.5f}, {2.6, 1.1448f, 0.9701f}, {6.0, 1.18f, 1.0f}};
    double now = 0.0;
    for (const auto& c : cases) {
        seconds(c.at - now);
        now = c.at;
        EXPECT_NEAR(r.OpponentTimeScale(), c.opponent, 0.012f) << c.at << " s after the start";
        EXPECT_NEAR(r.PlayerTimeScale(), c.player, 0.012f) << c.at << " s after the start";
        EXPECT_EQ(gearButtonShown(r), c.at > 2.68) << "the gear button waits for the launch";
    }
    const float z = stage->raceOpponentTrans->transform().position().z;
    seconds(1.0);
    EXPECT_NEAR(stage->raceOpponentTrans->transform().position().z - z, 24.594751f * 1.18f, 0.5f)
        << "at full pace the opponent covers baseSpeed × 1.18 a second";
}

// The first race ever shows the tutorial: it freezes the game inside the perfect window until the
// player taps, so the tap grades perfect. "RacingTut" is stored and no later race shows it.
TEST_F(Racing, TheTutorialFreezesTheFirstRaceOnlyAndIsStored) {
    rs::Prefs& prefs = e.system<rs::Services>().prefs();
    EXPECT_FALSE(prefs.has(CanvasRacing::RACING_TUT));
    const struct {
        bool shown;
    } races[] = {{true}, {false}};
    for (const auto& c : races) {
        SCOPED_TRACE(c.shown ? "first race" : "second race");
        CanvasRacing& r = race();
        EXPECT_EQ(prefs.getInt(CanvasRacing::RACING_TUT, 0), 2710);
        EXPECT_EQ(r.isTut, c.shown);
        const bool froze = until([&] { return e.time().timeScale == 0.0; }, 14.0);
        EXPECT_EQ(froze, c.shown);
        if (c.shown) {
            EXPECT_TRUE(r.tutObject->activeSelf());
            EXPECT_EQ(r.CheckNeedlePerfect(), Shift::Perfect) << "frozen inside the perfect window";
            const float needle = r.curNeedleAngle;
            seconds(0.5);
            EXPECT_EQ(r.curNeedleAngle, needle) << "the needle waits for the tap";
            r.OnClickGear();
            e.runFrames(2);
            EXPECT_EQ(e.time().timeScale, 1.0) << "the tap releases the game";
            EXPECT_FALSE(r.tutObject->activeSelf());
            EXPECT_NEAR(r.curTimeScaleSpeed, 1.04f, 1e-5f);
        } else {
            EXPECT_FALSE(r.tutObject->activeSelf());
        }
        newLevel();
    }
}

// The first race's tutorial freezes the game only while a tap can release it: a car that crosses
// the finish with the tutorial still armed (fewer than five shifts on a short strip) still wins,
// and the game runs on.
TEST_F(Racing, AFinishWithTheTutorialArmedStillWinsTheLevel) {
    const struct {
        bool shiftOnce;  // at the launch's end, before the tutorial's first freeze
        const char* what;
    } cases[] = {
        {false, "no shift before the finish"},
        {true, "one shift before the finish"},
    };
    rs::Transform& end = stage->racePlayerEndTrans->transform();
    const rs::Vec3 start = stage->racePlayerStartTrans->transform().position();
    // 50 m: the launch covers about 33 m, the needle meets the tutorial's mark after 4 s at the
    // earliest, and the car is over the line before that.
    end.setPosition(start + glm::normalize(end.position() - start) * 50.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        e.system<rs::Services>().prefs().deleteKey(CanvasRacing::RACING_TUT);
        const int level = game().level;
        CanvasRacing& r = race();
        ASSERT_TRUE(r.isTut) << "the first race shows the tutorial";
        if (c.shiftOnce) {
            ASSERT_TRUE(until([&] { return r.isRace && gearButtonShown(r); }, 14.0));
            r.OnClickGear();
        }
        ASSERT_TRUE(until([&] { return r.IsFinished(); }, 20.0)) << "the car reaches the finish";
        EXPECT_TRUE(until([&] { return ui->IsUICanvasOpened<CanvasVictory>(); }, 12.0))
            << "the win comes 2.86 s after the finish";
        EXPECT_EQ(e.time().timeScale, 1.0) << "nothing holds the game stopped";
        EXPECT_EQ(game().level, level + 1);
        game().level = raceLevel;
        newLevel();
    }
}

// A player who never taps still finishes, at time scale 1; 2.86 s after the finish the level is
// won, and the victory screen opens 1.94 s after that, once.
TEST_F(Racing, TheFinishWinsTheLevelOnce) {
    noTutorial();
    const int level = game().level;
    CanvasRacing& r = race();
    const float finishZ = stage->racePlayerEndTrans->transform().position().z;
    ASSERT_TRUE(until([&] { return r.IsFinished(); }, 40.0)) << "the car reaches the finish";
    EXPECT_GE(player->transform().position().z, finishZ - 1e-3f);
    EXPECT_NEAR(r.curTimeScaleSpeed, 1.0f, 1e-6f);
    EXPECT_FALSE(r.racingObject->activeSelf()) << "the race HUD goes at the finish";
    EXPECT_FALSE(stage->raceOpponentTrans->transform().position().z < stage->raceOpponentEndTrans->transform().position().z)
        << "without shifts the opponent arrives first";
    int opened = 0;
    bool was = false;
    double at = -1.0;
    for (int i = 0; i < 60 * 12; ++i) {
        e.runFrames(1);
        const bool open = ui->IsUICanvasOpened<CanvasVictory>();
        if (open && !was) {
            ++opened;
            if (at < 0) at = (i + 1) / 60.0;
        }
        was = open;
        if (open) r.EndRace();  // a second finish wins nothing more
    }
    EXPECT_EQ(opened, 1);
    EXPECT_NEAR(at, 2.86 + 1.94, 2.5 / 60);
    EXPECT_EQ(game().level, level + 1) << "the level counts once";
    EXPECT_GT(player->transform().position().z, finishZ + 10.0f) << "the car rolls out past the finish";
    EXPECT_LT(player->transform().position().z, finishZ + 141.79f + 1e-3f);
}

TEST_F(Racing, ASecondRaceLevelRebuildsTheOpponentInTheNewCarsColour) {
    rs::Transform& holder = stage->raceOpponentTrans->transform();
    const struct {
        CarType type;
    } levels[] = {{CarType::Sedan}, {CarType::Truck}, {CarType::Truck}};
    rs::Ref<rs::GameObject> previous;
    for (const auto& c : levels) {
        SCOPED_TRACE(static_cast<int>(c.type));
        game().curCarType = c.type;
        holder.setPosition(holder.position() + rs::Vec3(0, 0, 200));  // where the last race left it
        newLevel();
        e.runFrames(1);
        ASSERT_EQ(holder.children().size(), 1u) << "only the new opponent under the holder";
        EXPECT_FALSE(previous) << "the previous opponent is gone";
        const Car* car = holder.children()[0]->gameObject().getComponent<Car>();
        ASSERT_TRUE(car);
        EXPECT_EQ(car->carType, c.type);
        EXPECT_EQ(car->GetColor(), stage->raceColorList[static_cast<size_t>(c.type)]);
        EXPECT_EQ(stage->raceOpponentCar.get(), &car->gameObject());
        EXPECT_LT(glm::distance(holder.position(), stage->raceOpponentStartTrans->transform().position()), 1e-4f)
            << "back on the start line";
        previous = stage->raceOpponentCar;
    }
}

// The engine hum follows the needle: it climbs with it, revs up for a moment at a shift, then falls
// with the needle that dropped back.
TEST_F(Racing, TheEngineNoteRisesWithTheNeedleAndDropsAtEachShift) {
    noTutorial();
    EnginePrime& hum = e.createGameObject("engine").addComponent<EnginePrime>();
    CanvasRacing& r = race();
    ASSERT_TRUE(until([&] { return r.isRace; }, 10.0));
    e.runFrames(1);
    const float atStart = hum.Pitch();
    seconds(1.0);
    const float climbing = hum.Pitch();
    EXPECT_GT(climbing, atStart) << "the note rises as the needle climbs";
    ASSERT_TRUE(until([&] { return gearButtonShown(r); }, 5.0));
    ASSERT_TRUE(until([&] { return r.curNeedleAngle <= markerNeedle(r); }, 15.0));
    const float beforeShift = hum.Pitch();
    EXPECT_GT(beforeShift, climbing);
    r.OnClickGear();
    seconds(0.2);
    EXPECT_GT(hum.Pitch(), beforeShift) << "the shift revs the engine up";
    seconds(0.3);
    EXPECT_LT(hum.Pitch(), beforeShift) << "then the note follows the needle, dropped back at the shift";
    seconds(1.0);
    EXPECT_GT(hum.Pitch(), atStart) << "and climbs again";
    e.destroyImmediate(hum.gameObject());
}

// The third level played gives beginners a wider perfect window and a marker of their own; every
// other race, also one after it on the same kept screen, has the content's window and marker.
TEST_F(Racing, TheNewbieLevelWidensThePerfectWindowForThatRaceOnly) {
    noTutorial();
    const struct {
        int level;
        float perfect;
        bool newbieMarker;
    } cases[] = {{2, 14.0f, true}, {5, 8.0f, false}, {2, 14.0f, true}, {1, 8.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        game().level = c.level;
        CanvasRacing& r = race();
        EXPECT_EQ(r.needlePerfectOffset, c.perfect);
        EXPECT_EQ(r.targetImage->sprite.image == r.newbieSprite.get(), c.newbieMarker);
        EXPECT_TRUE(r.targetImage->sprite.image) << "a marker is always drawn";
        game().level = raceLevel;
        newLevel();
    }
}

// The opponent's distance shows only while its car is ahead and beyond the right edge of the view.
TEST_F(Racing, TheRivalsDistanceShowsOnlyWhileItIsAheadAndOffTheRightEdge) {
    noTutorial();
    rs::Transform& holder = stage->raceOpponentTrans->transform();
    const struct {
        float right, ahead;  // the opponent from the player, metres
        bool shown;
        const char* what;
    } cases[] = {
        {30.0f, 12.0f, true, "ahead, off the right edge"},
        {0.0f, 12.0f, false, "ahead, in view"},
        {30.0f, -12.0f, false, "off the right edge, behind"},
        {-30.0f, 12.0f, false, "ahead, off the left edge"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rs::Vec3 me = player->transform().position();
        // The camera behind the player's node, looking down the road.
        rig->transform().setPositionAndRotation(me + rs::Vec3(0, 4, -10), rs::quatFromEuler({15, 0, 0}));
        holder.setPosition(me + rs::Vec3(c.right, 0, c.ahead));
        CanvasRacing& r = race();
        EXPECT_EQ(r.speedMeterObject->activeSelf(), c.shown);
        if (c.shown) {
            const int metres = static_cast<int>(glm::length(rs::Vec3(c.right, 0, c.ahead)));
            EXPECT_EQ(r.speedMeterText->text, std::to_string(metres) + " M");
        }
        newLevel();
    }
}

}  // namespace
