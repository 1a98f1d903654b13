/*
 * Lets the bot drive whole levels, then checks what the pickups did to the car, the saved values
 * and the analytics log. Each test begins with play, which picks a level by component name, hands
 * the ad outcome to the game and stops once the end run begins. The engine stays up after that, so
 * a test can look at the live objects and at the log. Where an effect comes only after the road,
 * the test steps the driver a few frames more.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/LevelFiles.h"
#include "tests/integration/HeadlessGame.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "engine/storage/Json.h"
#include "game/Game.h"
#include "game/car/Car.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/MapInstance.h"
#include "game/runner/PlayerCon.h"
#include "game/track/CarWash.h"
#include "game/track/Money.h"
#include "game/track/Pixie.h"
#include "game/track/Shield.h"

namespace {

// The real game headless with the bot finger, from a saved game at one level, with the test ads
// set to one outcome; the events log read back as analytics events and ad lines ("show Shield ").
class PickupsAutoplay : public test::HeadlessGame {
protected:

    // Plays the level that holds a component of type T until the road's end.
    void play(const char* type, const std::string& ads) {
        GameData saved = GameData::NewGameValues();
        // The level is looked up by component, not fixed by number, and the search must give zero
        // or more before the save is used.
        saved.level = test::firstLevelWith(type);
        ASSERT_GE(saved.level, 0) << "a level holds the pickup";
        saved.curCarValue = 100;
        startFrom(saved, ads);
        // The limit is 60 * 200 = 12000 frames; a bot that gets stuck ends there with conditionMet
        // false instead of hanging the test.
        const auto run = driver->runUntil([] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 200);
        ASSERT_TRUE(run.conditionMet) << "the road's end was reached";
    }
    std::vector<std::string> log() {
        std::vector<std::string> out;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            // One line of the file is one JSON object. An ad line is joined from two fields with a
            // space, and it must hold a placement as well as the ad.
            const rs::Json j = rs::Json::parse(line);
            if (j.contains("event")) out.push_back(j["event"]);
            if (j.contains("ad")) out.push_back(j["ad"].get<std::string>() + " " + j["placement"].get<std::string>());
        }
        return out;
    }
    long count(const std::string& line) {
        const auto lines = log();
        // Whole strings are compared, so the space at the end of "show Shield " is part of the
        // match. The file is read anew on each call, which lets a test count again after more
        // frames.
        return std::count(lines.begin(), lines.end(), line);
    }
    template <class T>
    std::vector<T*> all() {
        return engine->findObjectsOfType<T>(true);
    }

};

TEST_F(PickupsAutoplay, TheBotWatchesTheShieldsVideoAndRidesTheRestOfTheLevelShielded) {
    play("Shield", "watch");
    EXPECT_TRUE(Shield::IsShield);
    const auto shields = all<Shield>();
    ASSERT_EQ(shields.size(), 1u);
    EXPECT_EQ(shields[0]->transform().parent(), &Car::cur->transform()) << "the bubble rides on the car";
    // The bubble is still on the car when play returns, so the check that it has gone needs these
    // frames first.
    driver->runFrames(2);
    EXPECT_FALSE(shields[0]->gameObject().activeSelf()) << "the bubble goes when the run ends";
    EXPECT_TRUE(Shield::IsShield) << "the flag stays for the rest of the level";
    EXPECT_FALSE(Car::cur->isDirty) << "the mud washes after the shield did nothing";
    int mud = 0;
    for (const WashTheCar* wash : all<WashTheCar>()) {
        if (!wash->isFuckTheCar) continue;
        ++mud;
        EXPECT_FALSE(wash->istriiger) << "a skipped mud wash stays armed";
    }
    // Without a mud wash on the level the loop above would check nothing and still pass.
    EXPECT_GT(mud, 0);

    const auto lines = log();
    const auto offer = std::find(lines.begin(), lines.end(), "ads_reward_show_shield");
    const auto shown = std::find(lines.begin(), lines.end(), "show Shield ");
    const auto reward = std::find(lines.begin(), lines.end(), "reward Shield ");
    // The three must be found before their order is compared: a missing reward would be the end
    // iterator, which lies after the others and would pass as the last step.
    ASSERT_NE(offer, lines.end());
    ASSERT_NE(shown, lines.end());
    ASSERT_NE(reward, lines.end());
    EXPECT_TRUE(offer < shown && shown < reward) << "the offer event, the ad shown, then the reward";
    EXPECT_EQ(count("show Shield "), 1);
}

TEST_F(PickupsAutoplay, AFailedShieldVideoLeavesTheShieldOnTheRoadToAskAgain) {
    play("Shield", "fail");
    EXPECT_FALSE(Shield::IsShield);
    EXPECT_EQ(count("ads_reward_show_shield"), 1);
    EXPECT_EQ(count("display failure Shield "), 1);
    EXPECT_EQ(count("show Shield "), 0);
    Shield& shield = *all<Shield>().at(0);
    EXPECT_FALSE(shield.isActive);
    // Both shield tests play the same level, so the clean car there and the dirty one here differ
    // only by the ad's outcome.
    EXPECT_TRUE(Car::cur->isDirty) << "unshielded, the mud wash across the road dirties the car";

    // The car is already past the shield, so the touch is made by calling the handler directly.
    // The count below is for the whole run: one offer from the road and one from this touch.
    shield.onTriggerEnter(*Car::cur);  // a second touch
    driver->runFrames(2);
    EXPECT_EQ(count("ads_reward_show_shield"), 2) << "the shield asks again";
}

TEST_F(PickupsAutoplay, TheBotTakesTheMagicCleanAndTheCarGlittersCleanToTheEnd) {
    play("FuckingMageCleanGate", "watch");
    EXPECT_TRUE(Car::cur->isTwinkle);
    EXPECT_FALSE(Car::cur->isDirty) << "mud after the magic clean leaves a glittering car clean";
    EXPECT_EQ(count("ads_reward_show_gate"), 1);
    EXPECT_EQ(count("reward MEga clean"), 1);
}

TEST_F(PickupsAutoplay, TheBotCollectsCoinsAndKeys) {
    play("Key", "none");
    int coins = 0, taken = 0;
    for (const Money* m : all<Money>()) {
        ++coins;
        if (m->isTriiger) ++taken;
    }
    // Whole-number division rounds down: of 7 coins, 3 taken are enough.
    EXPECT_GE(taken, coins / 2) << "the bot steers for the coins";
    int keys = 0;
    for (const Key* k : all<Key>()) keys += k->isTriiger ? 1 : 0;
    EXPECT_GE(keys, 1);
    // At least, not equal, so keys counted from elsewhere do not fail the test.
    EXPECT_GE(DataManager::ins->gameData.key, keys);
}

TEST_F(PickupsAutoplay, TheBotTakesThePixieOfferAndThePixieShootsTheCrates) {
    play("PaintTheFuckingCar", "watch");
    EXPECT_TRUE(Pixie::IsPixieActive);
    EXPECT_EQ(count("ads_reward_show_tinkerbell"), 1);
    EXPECT_EQ(count("reward Pixie"), 1);
    ASSERT_TRUE(MapInstance::Cur);
    EXPECT_TRUE(MapInstance::Cur->pixieTargetTransList.empty()) << "every crate was shot";
}

}  // namespace
