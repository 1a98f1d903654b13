/*
 * Runs the player controller in a real engine on a 50 m road and checks steering, braking,
 * knock-back, pausing, the road's end and the value label. The fixture wires map, car, label and
 * controller, then puts a finger down; a run begins with StartRunning, after which tests lift or
 * slide the finger and let frames pass. The controller moves its own root along the road and the
 * car sideways beneath it. Speed is read from the time scale of the run's tween, where 1 is the
 * normal pace and a negative value rolls backwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "engine/render/ShapeRenderer.h"
#include "game/car/Car.h"
#include "tests/game/runner/TouchSurface.h"

namespace {

void expectColor(const rs::Vec4& got, const rs::Vec4& want, const char* what = "") {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what;
}

struct CountingMap : MapInstance {
    int settingUps = 0, endRunnings = 0;
    void SettingUp() override { ++settingUps; }
    void EndRunning() override { ++endRunnings; }
};

// A controller on a straight 50 m road with the run's touch surface, a car with a brake light and
// one wheel, the car-value label, and a finger that starts down.
class Player : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name make the folder unique, so tests running side by side do not
        // share saved prefs.
        dir = std::filesystem::temp_directory_path() /
              ("rs_player_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        touch::makeSurface(e);

        rs::GameObject& mapObject = e.createGameObject("Map");
        rs::GameObject& last = e.createGameObject("LastRoadPos", &mapObject.transform());
        last.transform().setLocalPosition({0, 0, 50});
        map = &mapObject.addComponent<CountingMap>();
        map->lastRoadPos = &last;

        rs::GameObject& root = e.createGameObject("PlayerCon");
        rs::GameObject& move = e.createGameObject("MoveParent", &root.transform());
        rs::GameObject& carObject = e.createGameObject("Car", &move.transform());
        carObject.transform().setLocalPosition({0, 0.3f, 0});
        rs::GameObject& label = e.createGameObject("CarValue", &root.transform());
        rs::GameObject& side = e.createGameObject("Side", &label.transform());
        rs::GameObject& pop = e.createGameObject("Pop", &side.transform());
        rs::GameObject& text = e.createGameObject("Text");
        {
            rs::Engine::AwakeBatch batch(e);
            car = &carObject.addComponent<Car>();
            rs::GameObject& light = e.createGameObject("BrakeLight", &carObject.transform());
            light.addComponent<rs::ShapeRenderer>().shader = "Lit";
            car->isCarBackLight = true;
            car->carBackLightRend = &light;
            car->tireRootTransList = {&e.createGameObject("Wheel", &carObject.transform())};
            p = &root.addComponent<PlayerCon>();
            p->parentMoveTrans = &move;
            p->carObject = &carObject;
            p->carValueObject = &label;
            p->carVAlueTrans = &side;
            p->carVAlueTextTrans = &pop;
            p->carValueText = &text.addComponent<rs::Text>();
            p->enginePrime = &e.createGameObject("Engine", &root.transform()).addComponent<EnginePrime>();
        }
        Car::cur = car;  // as the level start does with the car it makes
        // A lifted finger brakes the run, so it has to be down before a test starts running.
        finger.down();
        e.runFrames(1);
    }
    void TearDown() override {
        // Car::cur is static and would otherwise still refer to this test's car after the engine
        // is gone.
        Car::cur.reset();
        std::filesystem::remove_all(dir);
    }
    float z() const { return p->transform().position().z; }
    // Adds 0.5 before the cast to round to the nearest frame: 0.34 s is 20.4 and gives 20 frames,
    // 0.64 s gives 38.
    void seconds(double s) { e.runFrames(static_cast<int>(s * 60.0 + 0.5)); }
    bool brakeLightOn() const { return car->carBackLightMat->getColor(Car::EMIT_COLOR) == car->onBackLightColor; }
    double tireSpeed() const { return car->tireTweenList.at(0).timeScale(); }
    void lift() { finger.up(); }
    void touch() { finger.down(); }

    rs::Engine e;
    std::filesystem::path dir;
    // Must stay below the engine, which its initializer uses: members are built in declaration
    // order.
    touch::Finger finger{e};
    PlayerCon* p = nullptr;
    Car* car = nullptr;
    CountingMap* map = nullptr;
};

// The step adds the drag to TarSide, clamps it to 2.34 either way, then moves CurSide by min(1,
// 11.84 * dt) of the gap. At 60 fps a full-width drag gives 2.34 * 0.1973 = 0.46 in the first
// frame.
TEST_F(Player, SteeringStepClampsTheTargetAndClosesPartOfTheGap) {
    struct Case {
        const char* what;
        float tar, cur, sideDiff, dt, wantTar, wantCur;
    };
    const Case cases[] = {
        {"a full-width drag is clamped", 0, 0, 8.505f, 1 / 60.f, 2.34f, 2.34f * 11.84f / 60.f},
        {"to the left as well", 0, 0, -8.505f, 1 / 60.f, -2.34f, -2.34f * 11.84f / 60.f},
        {"60 fps closes 19.7% of the gap", 1, 0, 0, 1 / 60.f, 1, 0.19733f},
        {"at 11.84 fps the car arrives in one frame", 1, 0, 0, 1 / 11.84f, 1, 1},
        {"slower frames do not overshoot", 1, 0, 0, 0.5f, 1, 1},
        {"a stopped clock leaves the car", 1, 0.5f, 0, 0, 1, 0.5f},
    };
    for (const Case& c : cases) {
        p->TarSide = c.tar;
        p->CurSide = c.cur;
        p->SteeringStep(c.sideDiff, c.dt);
        EXPECT_NEAR(p->TarSide, c.wantTar, 1e-4f) << c.what;
        EXPECT_NEAR(p->CurSide, c.wantCur, 1e-4f) << c.what;
    }
}

TEST_F(Player, CarAndLabelFollowTheLateralPositionAndKeepTheirHeight) {
    p->StartRunning();
    finger.slide(0.5f);
    e.runFrames(1);
    e.runFrames(120);
    EXPECT_NEAR(p->TarSide, 0.5f, 1e-5f);
    EXPECT_NEAR(p->CurSide, 0.5f, 1e-3f);
    EXPECT_NEAR(p->carObject->transform().localPosition().x, p->CurSide, 1e-6f);
    EXPECT_FLOAT_EQ(p->carObject->transform().localPosition().y, 0.3f);
    EXPECT_NEAR(p->carVAlueTrans->transform().localPosition().x, p->CurSide, 1e-6f);
}

TEST_F(Player, NoSteeringBeforeTheRunStarts) {
    finger.slide(1.0f);
    e.runFrames(10);
    EXPECT_EQ(p->TarSide, 0.0f);
    EXPECT_EQ(z(), 0.0f);
}

TEST_F(Player, RunsAtItsSpeedBrakesInAThirdOfASecondAndResumesAtOnce) {
    p->StartRunning();
    EXPECT_FALSE(brakeLightOn());
    EXPECT_DOUBLE_EQ(tireSpeed(), 1.0) << "the wheels spin with the run";
    seconds(1.0);
    EXPECT_NEAR(z(), 3.42f, 0.1f);

    lift();
    // 20 frames, a third of a second, are enough to bring run and wheels to a stop.
    seconds(0.34);
    EXPECT_FALSE(p->isRunNormal);
    EXPECT_TRUE(brakeLightOn()) << "the brake light follows the lifted finger";
    EXPECT_NEAR(p->curRunTween.timeScale(), 0.0, 1e-6);
    EXPECT_NEAR(tireSpeed(), 0.0, 1e-6) << "the wheels slow with the brake";
    const float stopped = z();
    seconds(1.0);
    EXPECT_FLOAT_EQ(z(), stopped) << "stopped while the finger is up";

    // Touching in the middle of a brake restores full speed in the same frame.
    touch();
    e.runFrames(1);
    lift();
    seconds(0.1);
    touch();
    e.runFrames(1);
    EXPECT_TRUE(p->isRunNormal);
    EXPECT_FALSE(brakeLightOn()) << "and goes out when the finger is back";
    EXPECT_DOUBLE_EQ(tireSpeed(), 1.0);
    EXPECT_DOUBLE_EQ(p->curRunTween.timeScale(), 1.0);
    const float before = z();
    // A brake tween left alive would drag the speed down again and cost far more than the 0.1 m
    // tolerance.
    seconds(1.0);
    EXPECT_NEAR(z() - before, 3.42f, 0.1f) << "the old brake no longer slows the run";
}

TEST_F(Player, ExtraSpeedRaisesTheFullSpeedScale) {
    p->AdditionalMul = 0.5f;
    p->StartRunning();
    // Lifting and touching again sends the speed through the resume, which must return to 1 + 0.5
    // and not to plain 1.
    lift();
    e.runFrames(1);
    touch();
    e.runFrames(1);
    EXPECT_DOUBLE_EQ(p->curRunTween.timeScale(), 1.5);
}

TEST_F(Player, KnockBackRollsBackThenStopsThenResumesWhileTheFingerIsHeld) {
    p->StartRunning();
    seconds(2.0);
    const float before = z();
    p->KnockBack();
    EXPECT_FALSE(p->isMovable);
    // The 0.62 s knock-back averages half speed, hence 0.31 s; 38 frames are 0.633 s, just past
    // its end.
    seconds(0.64);
    // The speed goes from -1 to 0 linearly: 0.31 s worth of road backwards.
    EXPECT_NEAR(before - z(), 0.31f * 3.42f, 0.12f);
    EXPECT_TRUE(p->isMovable);
    EXPECT_FALSE(p->isRunNormal) << "stopped at the end of the knock-back";
    e.runFrames(1);
    EXPECT_TRUE(p->isRunNormal) << "the held finger resumes on the next frame";
    EXPECT_DOUBLE_EQ(p->curRunTween.timeScale(), 1.0);
}

TEST_F(Player, KnockBackDuringABrakeIsNotOverwrittenByTheBrake) {
    p->StartRunning();
    seconds(1.0);
    lift();
    e.runFrames(2);
    p->KnockBack();
    // 0.05 s into the knock-back the scale should be about -1 + 0.05 / 0.62 = -0.92; a brake still
    // writing to it would pull it toward 0.
    e.runFrames(3);
    EXPECT_LT(p->curRunTween.timeScale(), -0.8);
}

TEST_F(Player, SmoothStopPausesInputAndGlidesTheCarToItsTarget) {
    p->StartRunning();
    p->TarSide = p->CurSide = 2.0f;
    finger.slide(1.0f);
    e.runFrames(1);
    p->SmoothStop();
    EXPECT_TRUE(InputSupreme::isPAuse);
    EXPECT_FALSE(InputSupreme::IsFingerOnHold) << "the input starts over";
    finger.slide(1.0f);
    seconds(1.0);
    EXPECT_NEAR(p->CurSide, 0.0f, 1e-3f);
    EXPECT_TRUE(p->isMovable);
    p->SmoothStop(1.2f);
    seconds(1.0);
    EXPECT_NEAR(p->CurSide, 1.2f, 1e-3f);
}

TEST_F(Player, PauseStopsTheRunAndResumeRestoresIt) {
    p->StartRunning();
    seconds(0.5);
    // The finger stays down throughout, so it is the pause and not a brake that stops the run.
    // Measuring on from the same spot later shows that resuming neither jumps ahead nor starts
    // slowly.
    p->PauseRunning(true);
    const float at = z();
    seconds(1.0);
    EXPECT_FLOAT_EQ(z(), at);
    EXPECT_FALSE(p->isMovable);
    EXPECT_TRUE(InputSupreme::isPAuse);
    EXPECT_DOUBLE_EQ(tireSpeed(), 0.0);
    p->PauseRunning(false);
    EXPECT_FALSE(InputSupreme::isPAuse);
    EXPECT_DOUBLE_EQ(tireSpeed(), 1.0);
    seconds(1.0);
    EXPECT_NEAR(z() - at, 3.42f, 0.1f);
}

TEST_F(Player, TheRoadsEndHandsOverToTheMapOnce) {
    // The counter is static and keeps its value across tests, so only the difference counts.
    const int before = PlayerCon::roadEndsReached;
    p->StartRunning();
    // The road takes 50 / 3.42 = 14.6 s; half a second more lets the arrival play out.
    seconds(50.0 / 3.42 + 0.5);
    EXPECT_NEAR(z(), 50.0f, 1e-3f);
    EXPECT_TRUE(p->IsEndRunning);
    EXPECT_TRUE(p->IsProbablyStopRun());
    EXPECT_FALSE(p->curRunTween.isActive());
    EXPECT_EQ(map->endRunnings, 1);
    EXPECT_EQ(PlayerCon::roadEndsReached, before + 1);
    // Neither a lifted finger nor more time may announce the end a second time.
    lift();
    seconds(1.0);
    EXPECT_EQ(map->endRunnings, 1);
    EXPECT_FLOAT_EQ(p->enginePrime->Pitch(), 0.0f) << "the engine winds down at the road's end";
    EXPECT_FALSE(p->enginePrime->audioSource->isPlaying()) << "and stops";
}

TEST_F(Player, ARunAlongACurvedRoadFollowsItsPathAndFacesAlongIt) {
    map->roadPath = {{0, 0, 0}, {0, 0, 10}, {5, 0, 20}, {0, 0, 50}};
    p->StartRunning();
    // 12 m along, the car is 2 m past the point at z = 10. On a straight second leg x would be 2 *
    // 5 / 11.18 = 0.89, and the 0.3 limit leaves room for a rounded bend.
    seconds(12.0 / 3.42);
    const rs::Vec3 at = p->transform().position();
    EXPECT_GT(at.x, 0.3f) << "turned off the straight line toward the bend";
    EXPECT_GT(p->transform().forward().x, 0.1f) << "faces along the road";
    seconds(60.0);
    EXPECT_NEAR(glm::distance(p->transform().position(), rs::Vec3(0, 0, 50)), 0.0f, 1e-3f);
}

TEST_F(Player, ARestartMidRoadKeepsGoingForward) {
    map->roadPath = {{0, 0, 0}, {0, 0, 20}, {0, 0, 50}};
    // z = 30 lies past the first two points, so a run that began at the first would go back.
    p->transform().setPosition({0, 0, 30});
    p->StartRunning();
    seconds(1.0);
    EXPECT_NEAR(z(), 33.42f, 0.1f);
}

TEST_F(Player, CarValueLabelPopsRedDownAndGreenOnEqual) {
    struct Case {
        int from, to;
        rs::Vec4 pop;
    };
    const rs::Vec4 red = p->red, green = p->green;
    for (const Case& c : {Case{120, 90, red}, Case{90, 90, green}, Case{90, 140, green}}) {
        // AddCarValue takes the new value first and the old one second, the reverse of Case.
        p->AddCarValue(c.to, c.from);
        EXPECT_NEAR(p->carVAlueTextTrans->transform().localScale().x, 1.398f, 1e-5f);
        expectColor(p->carValueText->color, c.pop);
        seconds(0.2);
        // stoi stops at the '$'. The count runs either way, so min and max bound it.
        const int shown = std::stoi(p->carValueText->text);
        EXPECT_GE(shown, std::min(c.from, c.to));
        EXPECT_LE(shown, std::max(c.from, c.to));
        EXPECT_EQ(p->carValueText->text.back(), '$');
        expectColor(p->carValueText->color, c.pop, "held for 0.28 s");
        seconds(0.7);
        EXPECT_EQ(p->carValueText->text, std::to_string(c.to) + "$");
        EXPECT_NEAR(p->carVAlueTextTrans->transform().localScale().x, 1.0f, 1e-5f);
        expectColor(p->carValueText->color, p->white);
    }
}

TEST_F(Player, ANewChangeStopsTheLabelsRunningCount) {
    p->AddCarValue(500, 100);
    // Cuts into the first change early; a count toward 500 left alive would write over the 80.
    seconds(0.2);
    p->AddCarValue(80, 90);
    seconds(1.0);
    EXPECT_EQ(p->carValueText->text, "80$");
}

}  // namespace
