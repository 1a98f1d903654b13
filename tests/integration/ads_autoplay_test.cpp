/*
 * Runs the whole game headless with the bot playing, then checks the ads it showed in two ways.
 * During the run a per-frame callback notes the game time at which each interstitial appears and
 * copies the spacing the ads manager uses. Once the engine is gone, the events log is replayed
 * line by line, with counters per ad unit that must never be asked for a show, reward or close
 * they cannot cover.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "game/Game.h"
#include "game/runner/Autoplayer.h"
#include "game/runner/PlayerCon.h"
#include "game/services/AdsManager.h"

namespace {

// Ten levels from a fresh install with the bot playing and half of all ad loads failing: every
// level ends, the events log tells each ad's steps in an order a real service keeps, and the
// interstitials keep their distance in game time.
TEST(AdsAutoplay, TenLevelsWithHalfTheLoadsFailingKeepEveryAdInOrderAndTheInterstitialsApart) {
    constexpr int kLevels = 10;
    const auto dir = std::filesystem::temp_directory_path() / ("rs_ads_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::vector<double> interstitialsAt;
    float spacing = 0;
    {
        rs::Engine e;
        GameSettings s;
        s.prefsPath = (dir / "prefs.db").string();
        s.eventsPath = (dir / "events.jsonl").string();
        s.adFill = 0.5;
        installGame(e, s);
        e.system<rs::Reachability>().setOverride(true);
        Autoplayer& bot = e.system<Autoplayer>();
        bot.setPlaying(true);
        // The limit is an absolute count of road ends, so the ten levels are added to whatever the
        // static counter already holds.
        bot.setLevelLimit(PlayerCon::roadEndsReached + kLevels);
        startGame(e);
        rs::HeadlessDriver driver(e);
        rs::Services& services = e.system<rs::Services>();
        bool wasShowing = false;
        const auto run = driver.runUntil([&] {
            bool showing = false;
            for (rs::AdNetwork* n : {&services.primaryAds(), &services.secondaryAds()})
                if (const auto* local = dynamic_cast<const rs::LocalAdNetwork*>(n))
                    showing = showing || (local->showing() && local->card().format == rs::AdFormat::Interstitial);
            // Records the frame on which an interstitial appears, so one that stays up for 300
            // frames still gives one entry.
            if (showing && !wasShowing) interstitialsAt.push_back(e.time().time);
            wasShowing = showing;
            // Copied while the manager exists, because the comparison happens after the engine is
            // destroyed.
            if (AdsManager::Ins) spacing = AdsManager::Ins->timeWatchAdsInter;
            // Never stops the run itself: it ends when the bot quits or at the cap of 108000
            // frames, 30 minutes at 60 a second.
            return false;
        }, 60LL * 60 * 30);
        EXPECT_TRUE(run.quitRequested) << "the bot's level limit ended the run";
        EXPECT_GE(PlayerCon::roadEndsReached, kLevels) << "every level ended";
        driver.finish();
    }

    // Per ad unit: nothing shows that has not loaded since its last show; a reward only while shown.
    std::map<std::string, int> loaded, shown;
    int shows = 0, rewards = 0, loadFailures = 0;
    std::ifstream in(dir / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (!j.contains("ad")) continue;
        const std::string what = j["ad"], unit = j["unit"];
        SCOPED_TRACE(line);
        const bool banner = j["format"] == "banner" || j["format"] == "mrec";
        if (what == "load") ++loaded[unit];
        if (what == "load failure") ++loadFailures;
        // A show uses up one load and opens one showing, which a close ends. Load, show, reward,
        // close takes loaded through 1 and 0, and shown through 1 and back to 0.
        if (what == "show" && !banner) {
            ASSERT_GT(loaded[unit], 0) << "a show without a load";
            --loaded[unit];
            ++shown[unit];
            ++shows;
        }
        if (what == "reward") {
            EXPECT_GT(shown[unit], 0) << "a reward without a show";
            ++rewards;
        }
        if (what == "close" && !banner) {
            ASSERT_GT(shown[unit], 0) << "a close without a show";
            --shown[unit];
        }
    }
    EXPECT_GT(shows, 0);
    EXPECT_GT(loadFailures, 0) << "half the loads failed";
    EXPECT_GT(spacing, 0);
    // With fewer than two entries the loop below would compare nothing.
    EXPECT_GE(interstitialsAt.size(), 2u) << "enough interstitials to space";
    for (size_t i = 1; i < interstitialsAt.size(); ++i)
        EXPECT_GE(interstitialsAt[i] - interstitialsAt[i - 1], spacing - 1e-3) << "interstitial " << i;
    std::filesystem::remove_all(dir);
}

}  // namespace
