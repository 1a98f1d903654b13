/*
 * Plays a garage level headless with the bot finger and checks the car, the screens and the
 * saved-up bottles after each station. Both tests go through `start`, which prepares a save, then
 * alternate between `runUntil` waits and checks. Each wait's result is asserted before the screen,
 * garage or car it waited for is read, so a timeout ends the test there instead of reading state
 * that isn't ready.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/LevelFiles.h"
#include "tests/integration/HeadlessGame.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/render/MaskStamp.h"
#include "engine/render/Renderer.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/car/Car.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/garage/CanvasBrush.h"
#include "game/garage/CanvasPaintColor.h"
#include "game/runner/MapInstance.h"
#include "game/track/PaintTheFuckingCar.h"
#include "game/garage/Garage.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/PlayerCon.h"

namespace {

// The real game headless with the bot finger, from a saved game at the first level with a brush
// garage for the car body.
class GarageAutoplay : public test::HeadlessGame {
protected:

    // Starts from new-game values except for the level index and a car value of 100. The "watch"
    // argument picks the outcome of test ads.
    void start(int level) {
        GameData saved = GameData::NewGameValues();
        saved.level = level;
        saved.curCarValue = 100;
        startFrom(saved, "watch");
    }
};

TEST_F(GarageAutoplay, TheBotScrubsTheCarCleanAndTheRunGoesOn) {
    // The first garage levels open with a brush garage for the body.
    const int level = test::firstLevelWith("Garage");
    // Level indexes count from 0, so 0 is a valid find and only a negative result means no garage.
    ASSERT_GE(level, 0) << "a level has a garage";
    start(level);
    // The predicate also runs while the game is still loading, so each singleton is tested before
    // use.
    auto opened = driver->runUntil([] { return Garage::cur && Garage::cur->isBrushing && UIManager::ins &&
                                              UIManager::ins->IsUICanvasOpened<CanvasBrush>(); }, 60 * 60);
    // In the failure text, -1 stands for no current garage, which tells it apart from a flag that
    // is merely 0.
    ASSERT_TRUE(opened.conditionMet) << "the car drove into the garage and the brush screen opened " << level << " "
                                     << (Garage::cur ? Garage::cur->isTriiger : -1) << " " << (Garage::cur ? Garage::cur->isBrushing : -1)
                                     << " " << (UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasBrush>());
    CanvasBrush* brush = UIManager::ins->GetUICanvas<CanvasBrush>();
    ASSERT_FALSE(Garage::cur->isGlassCleaning);
    ASSERT_TRUE(brush->dirtMask);
    // Sharing ownership keeps the mask alive for the read-back below, whatever the screen does
    // with its own pointer once brushing ends.
    std::shared_ptr<rs::RenderTexture> mask = brush->dirtMask;
    // The wait has to follow this one garage, so the pointer is taken now instead of reading
    // `Garage::cur` on each check.
    Garage* garage = Garage::cur.get();
    const double openedAt = engine->time().unscaledTime;

    auto done = driver->runUntil([garage] { return !garage->isBrushing; }, 60 * 30);
    ASSERT_TRUE(done.conditionMet);
    // The one-second margin separates the two ways to finish: a station that ran to `maxBrushTime`
    // would fail here.
    EXPECT_LT(engine->time().unscaledTime - openedAt, brush->maxBrushTime - 1.0)
        << "the station ended by coverage, before its time limit";
    EXPECT_LT(brush->lastSum, CanvasBrush::kCleanSum) << "the last read-back was under the threshold";
    rs::Image left;
    ASSERT_TRUE(engine->system<rs::Renderer>().readPixels(*mask, left));
    // Sums the mask's pixels afresh, so the result doesn't depend on the screen's own `lastSum`.
    EXPECT_LT(rs::MaskStamp::alphaSum(left), CanvasBrush::kCleanSum) << "the mask itself is scrubbed";
    ASSERT_TRUE(Car::cur && Car::cur->needToBrushObject);
    EXPECT_FALSE(Car::cur->needToBrushObject->activeSelf()) << "the car leaves with no dirt on it";

    auto end = driver->runUntil([] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 200);
    EXPECT_TRUE(end.conditionMet) << "the run went on to the road's end";
}

TEST_F(GarageAutoplay, TheBotMixesEveryCollectedBottleAndPaintsTheCar) {
    // The first garage level has bottles in the middle of the road before its paint station.
    start(test::firstLevelWith("Garage"));
    auto opened = driver->runUntil([] { return UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasPaintColor>(); },
                                   60 * 90);
    ASSERT_TRUE(opened.conditionMet) << "the paint station opened its screen";
    CanvasPaintColor* screen = UIManager::ins->GetUICanvas<CanvasPaintColor>();
    int bottles = 0;
    // Adds the counts of all types, so two bottles of one type and one of another give 3.
    for (const auto& [type, n] : MapInstance::Cur->sprayBottleDict) bottles += n;
    EXPECT_GT(bottles, 0) << "the bot picked up spray bottles on the way";
    int shown = 0;
    for (const auto& box : screen->colorBoxList) shown += box && box->IsVisible ? 1 : 0;
    // The screen can't show more blobs than it has boxes: with 4 boxes, 6 bottles still show 4.
    EXPECT_EQ(shown, std::min<int>(bottles, static_cast<int>(screen->colorBoxList.size())));
    ASSERT_TRUE(PaintTheFuckingCar::cur);
    // The predicate dereferences `cur` unchecked, which is why it is asserted just before.
    auto painted = driver->runUntil([] { return !PaintTheFuckingCar::cur->isPainting; }, 60 * 20);
    ASSERT_TRUE(painted.conditionMet) << "the bot painted and the station ended";
    for (const auto& box : screen->colorBoxList) EXPECT_FALSE(box && box->IsVisible) << "every blob went into the box";
    EXPECT_EQ(Car::cur->curColor, screen->Mix()) << "the car wears the mix";
    auto end = driver->runUntil([] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 200);
    EXPECT_TRUE(end.conditionMet) << "the run went on to the road's end";
}

}  // namespace
