/*
 * Plays videos, interstitials and banners through the local ad service and checks what the caller
 * is told, what covers the screen and what the log holds. A request goes to the service, ticking
 * the engine lets it act, and a tap on the close button ends a full-screen card. The outcome of
 * such a card comes back through the callback given with the request. One card shows at a time,
 * and a request made meanwhile is refused through its own callback. Outcomes are counted, not just
 * noted, so a callback made twice is caught as well as a missing one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/core/Screen.h"
#include "engine/services/Services.h"
#include "engine/ui/UiSystem.h"

namespace {

// The local ad service on a 1080 x 1920 device, its events log read back line by line, and a
// finger that taps through the interface like a player's.
class LocalAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.system<rs::Screen>().setSize(1080, 1920);
        engine.system<rs::UiSystem>().setDrawing(false);
        path = (std::filesystem::temp_directory_path() / ("ads" + std::to_string(::getpid()) + ".jsonl")).string();
        std::filesystem::remove(path);
        services().eventLog().open(path);
    }
    void TearDown() override { std::filesystem::remove(path); }

    rs::Services& services() { return engine.system<rs::Services>(); }
    rs::LocalAds& ads() { return dynamic_cast<rs::LocalAds&>(services().ads()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(1.0 / 60.0);
    }
    // Rounds to whole frames: 4.9 s is 294 of them and 5.1 s is 306.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    void tap(rs::Vec2 at) {
        engine.system<rs::Input>().push({rs::PointerEvent::Type::Down, 0, at});
        frames(1);
        engine.system<rs::Input>().push({rs::PointerEvent::Type::Up, 0, at});
        frames(1);
    }
    // Answers false and sends no touch while there is no close button, so one call serves both to
    // try too early and to close.
    bool tapClose() {
        const auto rect = ads().closeButtonRect();
        if (!rect) return false;
        tap({rect->x + rect->z / 2, rect->y + rect->w / 2});
        return true;
    }
    // "what placement" of every ad line, in order.
    std::vector<std::string> adLines() {
        std::vector<std::string> out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j.contains("ad")) out.push_back(j["ad"].get<std::string>() + " " + j["placement"].get<std::string>());
        }
        return out;
    }
    // Later errors replace earlier ones, so this is the latest failure at the time of the call, or
    // empty if none was logged.
    std::string lastError() {
        std::string error;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j.contains("error")) error = j["error"];
        }
        return error;
    }

    rs::Engine engine;
    std::string path;
    int rewarded = 0, failed = 0;
    // Both counters are plain ints, so the conditional picks the member itself and the increment
    // lands in it.
    std::function<void(bool)> count = [this](bool ok) { ++(ok ? rewarded : failed); };
};

using Lines = std::vector<std::string>;

TEST_F(LocalAdsTest, AWatchedVideoStopsTimeCountsDownAndRewardsOnceOnClose) {
    // 0.75 is neither 0 nor the usual 1, so the check after closing tells a restored scale from
    // one merely reset.
    engine.time().timeScale = 0.75;
    ads().showRewarded("Shield ", count);
    frames(1);
    ASSERT_TRUE(ads().showing()) << "the test ad card is up";
    EXPECT_EQ(ads().placement(), "Shield ");
    EXPECT_EQ(engine.time().timeScale, 0.0) << "the game stands still behind the card";
    EXPECT_TRUE(services().ads().busy());

    const double gameTime = engine.time().time;
    // With the first frame this makes 295 frames, about 4.92 s, and the 0.08 s left are rounded up
    // to 1. The 12 frames further down bring it to 307, about 5.12 s, past the end.
    seconds(4.9);
    EXPECT_EQ(ads().secondsLeft(), 1);
    EXPECT_FALSE(tapClose()) << "no close button before the countdown has run out";
    EXPECT_EQ(engine.time().time, gameTime) << "game time does not move while the card shows";
    seconds(0.2);
    EXPECT_EQ(ads().secondsLeft(), 0);
    ASSERT_TRUE(tapClose()) << "the close button shows after 5 s of real time";

    EXPECT_FALSE(ads().showing());
    EXPECT_EQ(engine.time().timeScale, 0.75) << "the time scale from before the ad is back";
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(failed, 0);
    frames(3);
    EXPECT_EQ(rewarded, 1) << "the reward is granted once";
    EXPECT_EQ(adLines(), (Lines{"request Shield ", "show Shield ", "reward Shield ", "close Shield "}));
}

TEST_F(LocalAdsTest, FailureAndNoFillReachTheCallerOnceOnTheNextFrame) {
    struct Case {
        rs::AdFill fill;
        const char* error;
        bool ready;
    };
    // The two failures differ before the request is made: with Fail an ad is ready and only its
    // display goes wrong, while with None there is no ad at all.
    for (const Case& c : {Case{rs::AdFill::Fail, "display failed", true}, Case{rs::AdFill::None, "no fill", false}}) {
        // The counters start again for each case, while the log runs on and holds the lines of
        // both cases at the end.
        rewarded = failed = 0;
        ads().setFill(c.fill);
        EXPECT_EQ(services().ads().rewardedReady(), c.ready);
        ads().showRewarded("MEga clean", count);
        EXPECT_EQ(failed, 0) << "the outcome comes later, as from a real service";
        EXPECT_TRUE(services().ads().busy()) << "the request is pending until its failure is told";
        frames(1);
        EXPECT_EQ(failed, 1) << c.error;
        frames(3);
        EXPECT_EQ(failed, 1) << c.error;
        EXPECT_EQ(rewarded, 0);
        EXPECT_FALSE(ads().showing()) << "nothing covers the game";
        EXPECT_EQ(engine.time().timeScale, 1.0);
        EXPECT_EQ(lastError(), c.error);
    }
    EXPECT_EQ(adLines(), (Lines{"request MEga clean", "failure MEga clean", "request MEga clean", "failure MEga clean"}));
}

TEST_F(LocalAdsTest, ASecondRequestWhileOneShowsIsRefusedAndTheFirstGoesOn) {
    ads().showRewarded("Pixie", count);
    int secondRewarded = 0, secondFailed = 0;
    ads().showRewarded("more money", [&](bool ok) { ++(ok ? secondRewarded : secondFailed); });
    bool interstitialDone = false;
    // An interstitial's callback carries no success flag, so a caller waiting to go on depends on
    // it being called after a refusal too.
    ads().showInterstitial("endgame", [&] { interstitialDone = true; });
    frames(1);
    EXPECT_EQ(secondFailed, 1);
    EXPECT_EQ(secondRewarded, 0);
    EXPECT_TRUE(interstitialDone) << "a refused interstitial still finishes";
    EXPECT_EQ(lastError(), "another ad is showing");
    ASSERT_TRUE(ads().showing());
    EXPECT_EQ(ads().placement(), "Pixie");

    seconds(5.1);
    ASSERT_TRUE(tapClose());
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(secondRewarded, 0);
}

TEST_F(LocalAdsTest, AnInterstitialFinishesOnCloseWithoutAReward) {
    int finished = 0;
    ads().showInterstitial("endgame", [&] { ++finished; });
    seconds(2);
    EXPECT_EQ(finished, 0);
    seconds(3.1);
    ASSERT_TRUE(tapClose());
    frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(adLines(), (Lines{"request endgame", "show endgame", "close endgame"}));
}

TEST_F(LocalAdsTest, TouchesOnTheCardDoNotReachTheGameBelow) {
    ads().showRewarded("Shield ", count);
    frames(1);
    // The test puts nothing else on the interface, so whatever the ray hits belongs to the card.
    const rs::GameObject* hit = engine.system<rs::UiSystem>().raycast({540, 1700});
    ASSERT_NE(hit, nullptr) << "the card's shade catches a touch anywhere on the screen";
    // The wait brings up the close button first; a tap during the count-down would prove nothing
    // about where the card can be closed.
    seconds(5.1);
    tap({540, 20});  // far from the close button
    EXPECT_TRUE(ads().showing()) << "only the close button closes the card";
}

TEST_F(LocalAdsTest, BannersAreAStripAtTheBottomAndTheMrecABoxAboveIt) {
    ads().showBanner(false);
    frames(1);
    ASSERT_TRUE(ads().bannerShown());
    EXPECT_FALSE(ads().bannerCollapsible());
    // y = 1910 is 10 pixels above the bottom of the screen and y = 1500 is 420 above it, so the
    // top edge of the strip has to lie between the two.
    const rs::GameObject* strip = engine.system<rs::UiSystem>().raycast({540, 1910});
    ASSERT_NE(strip, nullptr) << "the strip covers the bottom edge";
    EXPECT_EQ(engine.system<rs::UiSystem>().raycast({540, 1500}), nullptr) << "and only the bottom";

    // The plain banner is still up; asking again turns it into a collapsible one without hiding it
    // first.
    ads().showBanner(true);
    frames(1);
    EXPECT_TRUE(ads().bannerCollapsible());
    ads().showMrec();
    frames(1);
    EXPECT_TRUE(ads().mrecShown());
    ads().hideBanner();
    ads().hideMrec();
    frames(1);
    EXPECT_FALSE(ads().bannerShown());
    EXPECT_FALSE(ads().mrecShown());
    EXPECT_EQ(engine.system<rs::UiSystem>().raycast({540, 1910}), nullptr);

    ads().setFill(rs::AdFill::None);
    // A banner without fill is refused inside the call, so no frame is needed before the checks.
    ads().showBanner(false);
    EXPECT_FALSE(ads().bannerShown()) << "no fill, no strip";
    EXPECT_EQ(lastError(), "no fill");
}

// An expanded collapsible banner reaches well above the plain strip; its button collapses it to the
// strip, once, so buttons low on a screen can be tapped again.
TEST_F(LocalAdsTest, ACollapsibleBannerOpensExpandedAndItsButtonCollapsesItToTheStrip) {
    rs::UiSystem& ui = engine.system<rs::UiSystem>();
    ads().showBanner(false);
    frames(1);
    EXPECT_FALSE(ads().collapseButtonRect()) << "a plain banner has nothing to collapse";
    ads().hideBanner();

    ads().showBanner(true);
    frames(1);
    ASSERT_TRUE(ads().bannerExpanded());
    // This point, 240 pixels above the bottom, is inside the expanded banner but outside the
    // strip, so the same ray tells the two states apart.
    EXPECT_NE(ui.raycast({540, 1680}), nullptr) << "expanded, it covers more than the strip";
    const auto rect = ads().collapseButtonRect();
    ASSERT_TRUE(rect);
    tap({rect->x + rect->z / 2, rect->y + rect->w / 2});
    EXPECT_FALSE(ads().bannerExpanded());
    EXPECT_TRUE(ads().bannerShown()) << "collapsed, not closed";
    EXPECT_EQ(ui.raycast({540, 1680}), nullptr);
    EXPECT_NE(ui.raycast({540, 1910}), nullptr) << "the strip stays";
    // Collapsing a banner that is already a strip must do nothing, or the log would hold a second
    // collapse line.
    ads().collapseBanner();
    EXPECT_EQ(adLines(), (Lines{"request bottom", "show bottom", "close bottom", "request collapsible",
                                "show collapsible", "collapse collapsible"}))
        << "collapsed once";
}

TEST(AdFillTest, TheThreeWordsOnly) {
    EXPECT_EQ(rs::parseAdFill("watch"), rs::AdFill::Watch);
    EXPECT_EQ(rs::parseAdFill("fail"), rs::AdFill::Fail);
    EXPECT_EQ(rs::parseAdFill("none"), rs::AdFill::None);
    // Upper and lower case matter, and an unknown word gives an empty result instead of a default
    // fill.
    EXPECT_FALSE(rs::parseAdFill("Watch"));
}

}  // namespace
