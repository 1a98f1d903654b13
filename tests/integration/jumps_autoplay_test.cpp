/*
 * Drives the first mega-jump level headless under two ad outcomes and compares the results: a
 * watched video must lead over the sky road and back, a failed one must leave the car on the main
 * road. `start` sets the ad outcome, while `mega`, `skyMoneyTaken` and `offer` look up live
 * objects on every call, so they can be used inside the `runUntil` predicates as well as after
 * them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/car/Car.h"
#include "game/core/DataConvert.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasSubMoney.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/PlayerCon.h"
#include "game/track/Money.h"
#include "game/track/MegaJump.h"
#include "tests/LevelFiles.h"
#include "tests/integration/HeadlessGame.h"

namespace {

// The real game headless with the bot finger on the first level with a mega jump, its test ads
// set to one outcome.
class JumpsAutoplay : public test::HeadlessGame {
protected:
    // `ads` is the outcome that the test ads will give, "watch" or "fail" here.
    void start(const std::string& ads) {
        GameData saved = GameData::NewGameValues();
        saved.level = test::firstLevelWith("MegaJump");
        ASSERT_GE(saved.level, 0) << "a level holds the mega jump";
        startFrom(saved, ads);
    }
    MegaJump* mega() const { return engine->findObjectOfType<MegaJump>(true); }
    // The money of the sky road's coins the car has taken.
    int skyMoneyTaken() const {
        // Sums from the coins' own flags, independently of what the screen displays. Two taken
        // coins worth 50 each give 100, and a missing jump or road gives 0.
        int sum = 0;
        if (MegaJump* m = mega(); m && m->roadObject)
            for (const Money* coin : m->roadObject->getComponentsInChildren<Money>(true))
                if (coin->isTriiger) sum += coin->value;
        return sum;
    }
    // Returns the screen only while it is open and its post panel is active in the hierarchy,
    // otherwise null. The pointer therefore doubles as the wait condition, and a screen that is
    // open without that panel doesn't count.
    static CanvasSubMoney* offer() {
        UIManager* ui = UIManager::ins.get();
        CanvasSubMoney* s = ui && ui->IsUICanvasOpened<CanvasSubMoney>() ? ui->GetUICanvas<CanvasSubMoney>() : nullptr;
        return s && s->postPanelObject && s->postPanelObject->activeInHierarchy() ? s : nullptr;
    }

};

TEST_F(JumpsAutoplay, AWatchedVideoGivesWingsOntoTheSkyRoadWhoseMoneyTheBonusScreenShows) {
    start("watch");
    auto run = driver->runUntil([this] { return offer() != nullptr; }, 60 * 200);
    ASSERT_TRUE(run.conditionMet) << "the sky road ends on the bonus-money offer";
    // Taken while the offer is up, so the sum and the text on the screen describe the same moment.
    const int taken = skyMoneyTaken();
    EXPECT_GE(taken, 800) << "the bot keeps to the coin line of the sky road";
    CanvasSubMoney* screen = offer();
    EXPECT_EQ(screen->postMoneyText->text, std::to_string(taken) + "$") << "the offer shows the sky road's money";
    // Paired with the check near 0 after landing, this shows that the car really went up and came
    // back.
    EXPECT_GT(Car::cur->transform().position().y, 5.0f) << "the car is up on the sky road";

    run = driver->runUntil([this] { return PlayerCon::ins && PlayerCon::ins->IsEndRunning; }, 60 * 200);
    ASSERT_TRUE(run.conditionMet) << "back down, the road's end was reached";
    EXPECT_FALSE(mega()->IsFlying());
    EXPECT_NEAR(Car::cur->transform().position().y, 0.0f, 0.05f) << "landed on the main road";
    // At the end the moving part must hang directly under the player again.
    EXPECT_EQ(PlayerCon::ins->parentMoveTrans->transform().parent(), &PlayerCon::ins->transform());
}

TEST_F(JumpsAutoplay, AFailedVideoKeepsTheCarOnTheRoad) {
    start("fail");
    // The peak height is kept across the whole run, since a car that flew and landed would look
    // the same at the road's end as one that never left.
    float highest = 0.0f;
    bool offered = false;
    const auto run = driver->runUntil(
        [&] {
            if (Car* car = Car::cur.get()) highest = std::max(highest, car->transform().position().y);
            // Latched for the same reason: an offer that opened and closed midway would otherwise
            // go unseen.
            offered = offered || offer();
            return PlayerCon::ins && PlayerCon::ins->IsEndRunning;
        },
        60 * 200);
    ASSERT_TRUE(run.conditionMet);
    // Leaves room for small bumps while staying far below the height of more than 5 expected on
    // the sky road.
    EXPECT_LT(highest, 0.5f) << "the car never left the road";
    EXPECT_FALSE(offered);
    EXPECT_FALSE(mega()->roadObject->activeSelf()) << "the sky road stays hidden";
    EXPECT_EQ(skyMoneyTaken(), 0);
    EXPECT_FALSE(mega()->isTrigger) << "the offer is armed again";
}

}  // namespace
