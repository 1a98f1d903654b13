// The cheat panel and the frame-rate window, driven through their own handlers in the real game.
#include <gtest/gtest.h>

#include "HeadlessGame.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "game/car/Car.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/devtools/DevTools.h"
#include "game/devtools/HUDFPS.h"
#include "game/devtools/MKTCheatCanvas.h"
#include "game/devtools/RaymarchCam.h"
#include "game/runner/PlayerCon.h"
#include "game/services/AdsManager.h"

namespace {

// Runs each test in a real level with the bot switched off, so that the changes seen come from the
// panel's handlers. SetUp starts a new game without ads, adds the development tools and waits for
// the first car. The tests then call handlers on the panel and read the results from the live
// record, the car or the stored settings.
class CheatPanel : public test::HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        startFrom(GameData::NewGameValues(), "none");
        installDevtools(*engine, false);
        engine->system<Autoplayer>().setPlaying(false);
        ASSERT_TRUE(reachLevel()) << "the first level never stood ready";
        // This plain pointer is used again after levels have reloaded, so the panel object has to
        // outlive a reload.
        cheats = MKTCheatCanvas::ins.get();
        ASSERT_NE(cheats, nullptr);
    }
    // Until a level's car stands on the road (after a boot or a reload).
    bool reachLevel() {
        // The count comes first in the condition and so rises at each poll; success is possible
        // from the 91st on. Without it, the old level's PlayerCon and car would satisfy the wait
        // at once after a jump, and the test would read the level being left.
        int frames = 0;  // a reload's transition runs a few frames before the old level goes
        return driver->runUntil([&] { return ++frames > 90 && PlayerCon::ins && Car::cur; }, 60 * 60).conditionMet;
    }
    // Looked up anew at each call and returned by reference, so tests see the live record and not
    // a copy.
    GameData& record() { return DataManager::ins->gameData; }

    MKTCheatCanvas* cheats = nullptr;
};

TEST_F(CheatPanel, JumpToLevelHandsOverThatLevelsCarAtItsStartingValue) {
    struct Case { const char* typed; int level; CarType car; };
    // Players count levels from 1 and the record from 0, so "7" gives level 6. Text that is no
    // number and numbers below 1 fall back to level 0. The cases run in turn on the same game,
    // each jump starting from the level the one before it loaded.
    for (const Case c : {Case{"7", 6, CarType::Truck}, Case{"26", 25, CarType::Sedan}, Case{"17", 16, CarType::Bike},
                         Case{"nonsense", 0, CarType::Sedan}, Case{"-4", 0, CarType::Sedan}}) {
        cheats->inputField = c.typed;
        cheats->OnClickJumpToLevel();
        ASSERT_TRUE(reachLevel()) << c.typed;
        EXPECT_EQ(record().level, c.level) << c.typed;
        EXPECT_EQ(record().curCarType, c.car) << c.typed;
        // The car type serves as the index into the list of starting values; at() throws if the
        // list is shorter than the enum needs.
        EXPECT_EQ(record().curCarValue, AssetHolder::ins->carStartValues.at(static_cast<size_t>(c.car))) << c.typed;
        EXPECT_EQ(Car::cur->carType, c.car) << c.typed << ": the reloaded level drives the handed-over car";
        EXPECT_FALSE(cheats->cheatPanel) << "a jump closes the panel";
    }
}

TEST_F(CheatPanel, OpeningStopsTheGameAndClosingGivesItsPaceBack) {
    // A pace other than 1 shows that closing restores the remembered value; a panel that simply
    // set the scale to 1 would fail here.
    engine->time().timeScale = 0.5;
    cheats->OnCLickToogle();
    EXPECT_TRUE(cheats->cheatPanel);
    EXPECT_EQ(engine->time().timeScale, 0.0);
    cheats->OnCLickToogle();
    EXPECT_FALSE(cheats->cheatPanel);
    EXPECT_EQ(engine->time().timeScale, 0.5);
}

TEST_F(CheatPanel, CarValueIsSetAndNeverNegative) {
    // A plain number is taken as typed, -50 is held at 0, and text that is no number counts as 0.
    // The record changes at once, so no reload is waited for.
    for (const auto& [typed, want] : {std::pair{"1234", 1234}, std::pair{"-50", 0}, std::pair{"x", 0}}) {
        cheats->inputField = typed;
        cheats->OnclickChangeCarValue();
        EXPECT_EQ(record().curCarValue, want) << typed;
    }
}

TEST_F(CheatPanel, CheatAllOwnsEverythingAndSavesIt) {
    cheats->OnCLickCheatAll();
    ASSERT_TRUE(reachLevel());
    EXPECT_EQ(record().money, MKTCheatCanvas::kCheatMoney);
    EXPECT_EQ(record().charaterStateList, std::vector<bool>(kHumanTypeCount, true));
    EXPECT_EQ(record().carUnlockStatus, std::vector<bool>(kCarTypeCount, true));
    for (int fill : record().decorMoneyFillerState) EXPECT_EQ(fill, MKTCheatCanvas::kAllDecorFilled);
    // Read back from the stored text rather than from the live record, since a cheat that only
    // changed memory would pass the checks above.
    const auto stored = DataConvert::Read(engine->system<rs::Services>().prefs().getString(DataConvert::key, ""));
    ASSERT_TRUE(stored.data.has_value());
    EXPECT_EQ(stored.data->money, MKTCheatCanvas::kCheatMoney) << "the reload saved the record";
}

TEST_F(CheatPanel, MarketingModeAndTheScreensAndTheCarValueLabelToggle) {
    ASSERT_NE(AdsManager::Ins.get(), nullptr);
    // The starting state is read first and the result compared against it, so the check holds
    // whichever way the mode was set. The car value label below is handled the same way.
    const bool mkt = AdsManager::Ins->isMkt;
    cheats->OnCLickAds();
    EXPECT_NE(AdsManager::Ins->isMkt, mkt);
    cheats->OnClickToogleUI();
    ASSERT_NE(cheats->uimanagerCG.get(), nullptr);
    // The screens are hidden by the alpha of their shared canvas group, and the second press must
    // bring it back to exactly 1.
    EXPECT_EQ(cheats->uimanagerCG->alpha, 0.0f);
    cheats->OnClickToogleUI();
    EXPECT_EQ(cheats->uimanagerCG->alpha, 1.0f);
    rs::GameObject* label = PlayerCon::ins->carValueObject.get();
    ASSERT_NE(label, nullptr);
    const bool shown = label->activeSelf();
    cheats->ToggleCarValue();
    EXPECT_NE(label->activeSelf(), shown);
}

TEST_F(CheatPanel, FiveQuickTapsInTheTopLeftCornerOpenIt) {
    // Press and release fall in different frames, so each is seen on its own. One tap takes
    // framesAfter + 1 frames: with 6 the presses come 7 frames apart, with 40 they come 41 apart,
    // or 164 frames from the first press to the fifth.
    auto tap = [&](float x, float y, int framesAfter) {
        rs::Input& input = engine->system<rs::Input>();
        input.push({rs::PointerEvent::Type::Down, 0, {x, y}});
        driver->advance(1);
        input.push({rs::PointerEvent::Type::Up, 0, {x, y}});
        driver->advance(framesAfter);
    };
    // The corner is a square measured from the screen's width in both directions. Half of it lands
    // in the middle of the square, and three times its width lies well outside.
    const float corner = engine->system<rs::Screen>().width() * MKTCheatCanvas::kCornerShare;
    for (int i = 0; i < 4; ++i) tap(corner / 2, corner / 2, 6);
    EXPECT_FALSE(cheats->cheatPanel) << "four taps are not the knock";
    tap(corner / 2, corner / 2, 6);
    EXPECT_TRUE(cheats->cheatPanel) << "the fifth quick tap opens it";
    // Closes the panel again, so that the two checks below would notice if slow or misplaced taps
    // opened it.
    cheats->OnCLickToogle();

    for (int i = 0; i < 5; ++i) tap(corner / 2, corner / 2, 40);
    EXPECT_FALSE(cheats->cheatPanel) << "slow taps are not the knock";
    for (int i = 0; i < 5; ++i) tap(corner * 3, corner / 2, 6);
    EXPECT_FALSE(cheats->cheatPanel) << "taps outside the corner are not the knock";
}

TEST(FrameRateWindow, AveragesTheRateSinceTheLastRefreshAndColoursIt) {
    // A rate is the time scale divided by the frame's seconds, so 7.5 over 0.25 gives 30.0 and
    // 2.625 over 0.25 gives 10.5. The cases pin the colour limits: 30.0 is already green, 10.5 is
    // yellow, and 10.0 is red. A stopped game, with scale 0, reads 0.0 and is red.
    struct Case { float scale; float seconds; int frames; const char* text; float r, g; };
    // Frame times and scales whose quotients are exact in binary, so the thresholds are met exactly.
    for (const Case c : {Case{1, 1.0f / 64, 30, "64.0 FPS", 0, 1}, Case{7.5f, 0.25f, 4, "30.0 FPS", 0, 1},
                         Case{1, 1.0f / 16, 10, "16.0 FPS", 1, 0.92f}, Case{2.625f, 0.25f, 3, "10.5 FPS", 1, 0.92f},
                         Case{2.5f, 0.25f, 5, "10.0 FPS", 1, 0}, Case{0.5f, 1.0f / 64, 30, "32.0 FPS", 0, 1},
                         Case{0, 1.0f / 64, 30, "0.0 FPS", 1, 0}}) {
        HUDFPS fps;
        for (int i = 0; i < c.frames; ++i) fps.Accumulate(c.scale, c.seconds);
        fps.Refresh();
        EXPECT_EQ(fps.sFPS, c.text);
        EXPECT_FLOAT_EQ(fps.color.x, c.r) << c.text;
        EXPECT_FLOAT_EQ(fps.color.y, c.g) << c.text;
        EXPECT_EQ(fps.frames, 0) << "the sums start again";
        EXPECT_EQ(fps.accum, 0.0f);
    }
}

TEST(RaymarchCamera, QuadCornersAreTaggedBySign) {
    struct Case { float x, y; int corner; };
    // The corner number adds 1 for the right side and 2 for the lower half, so (1, -1) gives 3.
    // The last case shows that the sign alone decides, not the distance from the centre.
    for (const Case c : {Case{-1, 1, 0}, Case{1, 1, 1}, Case{-1, -1, 2}, Case{1, -1, 3}, Case{-0.2f, 0.4f, 0}}) {
        EXPECT_EQ(RaymarchCam::CornerIndex({c.x, c.y, 0}), c.corner) << c.x << "," << c.y;
    }
    auto grid = RaymarchCam::screenGrid();
    // Overwrites each vertex's z with its corner number, so after this call z is a tag and no
    // longer a depth.
    RaymarchCam::TagCorners(*grid);
    EXPECT_EQ(grid->vertices.front().position.z, 0.0f) << "the first vertex is the top-left corner";
    EXPECT_EQ(grid->vertices.back().position.z, 3.0f) << "the last vertex is the bottom-right corner";
}

// The rays the material is fed must be the ones the camera itself casts through the screen's corners.
TEST(RaymarchCamera, FrustumCornersAreTheCamerasOwnCornerRays) {
    rs::Engine e;
    e.system<rs::Screen>().setSize(720, 1280);
    rs::GameObject& o = e.createGameObject("Camera");
    // The camera is moved and turned on purpose: at the origin without rotation, a matrix in the
    // wrong space would still agree with the camera's rays.
    o.transform().setPosition({3, 12, -5});
    o.transform().setEulerAngles({35, 20, 0});
    rs::Camera& cam = o.addComponent<rs::Camera>();
    cam.fieldOfView = 55;
    const rs::Mat4 frustum = RaymarchCam::FrustumMatrix(cam);
    const rs::Mat4 toWorld = o.transform().localToWorldMatrix();
    const float w = static_cast<float>(cam.pixelWidth()), h = static_cast<float>(cam.pixelHeight());
    // Listed in the order of the matrix's columns, so that column i is compared with the ray
    // through corner i.
    const rs::Vec2 screenCorners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (int i = 0; i < 4; ++i) {
        // The fourth component is 0, which makes this a direction: the camera's rotation applies
        // and its position drops out. Normalizing leaves a dot product of 1 to mean that both rays
        // point the same way.
        const rs::Vec3 fed = glm::normalize(rs::Vec3(toWorld * rs::Vec4(rs::Vec3(frustum[i]), 0.0f)));
        const rs::Vec3 cast = cam.screenPointToRay(screenCorners[i]).direction;
        EXPECT_NEAR(glm::dot(fed, cast), 1.0f, 1e-4f) << "corner " << i;
        EXPECT_FLOAT_EQ(frustum[i].z, 1.0f) << "unit depth along the view";
    }
}

}  // namespace
