#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/services/Services.h"
#include "game/core/DataManager.h"
#include "game/core/GameContent.h"
#include "game/core/UIManager.h"
#include "engine/ui/Text.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/DuelArt.h"
#include "game/screens/ScreenArt.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AppOpenAdsManager.h"
#include "game/services/BackfillAdManager.h"
#include "game/services/PrimaryAdsManager.h"
#include "tests/game/runner/TouchSurface.h"

// An engine with the real content and screen templates, fresh stored settings, an events log,
// the save record loaded, the ad gateway, analytics and the screen manager.
class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("rs_screens_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        services().setPrefsPath((dir / "prefs.db").string());
        services().eventLog().open((dir / "events.jsonl").string());
        GameContent& content = e.system<GameContent>();
        if (!content.assets().contains<rs::Image>("Hand")) registerScreenImages(content.assets());
        if (!content.assets().contains<rs::Image>("Tick")) registerDuelImages(content.assets());
        content.load(GameContent::defaultFolder());
        e.createGameObject("analytics").addComponent<AnalyticsManager>().isDebugBuild = false;
        ads = &e.createGameObject("ads").addComponent<AdsManager>();
        e.createGameObject("primary ads").addComponent<PrimaryAdsManager>();
        e.createGameObject("backfill ads").addComponent<BackfillAdManager>();
        e.createGameObject("app-open ads").addComponent<AppOpenAdsManager>();
        // The launch's app-open ad is left out: the screens under test meet the ads after it.
        rs::AdServiceBehaviour secondary = testAds().secondary().behaviour();
        secondary[rs::AdFormat::AppOpen].fill = 0;
        testAds().secondary().setBehaviour(secondary);
        data = &e.createGameObject("data").addComponent<DataManager>();
        rs::GameObject& uiObject = e.createGameObject("ui");
        ui = &uiObject.addComponent<UIManager>();
        ui->uiCanvasParentTrans = rs::Ref<rs::GameObject>(&e.createGameObject("screens"));
        step();  // the record loads when the data manager starts
        readyAds();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The player controller with its car-value label, as the gameplay scene has it.
    PlayerCon& makePlayer() {
        // The batch lives until the function returns, so it spans the creation of the objects and
        // the wiring of the label fields.
        rs::Engine::AwakeBatch batch(e);
        rs::GameObject& root = e.createGameObject("PlayerCon");
        rs::GameObject& label = e.createGameObject("CarValue", &root.transform());
        rs::GameObject& pop = e.createGameObject("Pop", &label.transform());
        PlayerCon& p = root.addComponent<PlayerCon>();
        p.carValueObject = &label;
        p.carVAlueTrans = &label;
        p.carVAlueTextTrans = &pop;
        p.carValueText = &pop.addComponent<rs::Text>();
        return p;
    }

    rs::Services& services() { return e.system<rs::Services>(); }
    rs::Prefs& prefs() { return services().prefs(); }
    GameData& game() { return data->gameData; }
    void step(int frames = 1) { e.runFrames(frames); }
    // Converts to frames at 60 per second, rounded to the nearest: 0.32 s is 19.2 and runs 19
    // frames.
    void seconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }
    // Only queues the event, so run a frame for it to take effect. The finger stays down until
    // release().
    void press() { e.system<rs::Input>().push({rs::PointerEvent::Type::Down, 0, {5, 5}}); }
    void release() { e.system<rs::Input>().push({rs::PointerEvent::Type::Up, 0, {5, 5}}); }

    // Both local ad services, set for the test's outcome as a run's --ads would.
    struct TestAds {
        ScreenFixture& f;
        rs::LocalAdNetwork& primary() { return dynamic_cast<rs::LocalAdNetwork&>(f.services().primaryAds()); }
        rs::LocalAdNetwork& secondary() { return dynamic_cast<rs::LocalAdNetwork&>(f.services().secondaryAds()); }
        rs::LocalAdNetwork* onScreen() {
            return primary().showing() ? &primary() : secondary().showing() ? &secondary() : nullptr;
        }
        bool showing() { return onScreen() != nullptr; }
        std::string placement() { return onScreen() ? onScreen()->card().placement : std::string(); }
        std::optional<rs::Vec4> closeButtonRect() { return onScreen() ? onScreen()->closeButtonRect() : std::nullopt; }
        // None drops what has loaded; Watch waits for the videos to load again.
        void setFill(rs::AdFill mode) {
            for (rs::LocalAdNetwork* n : {&primary(), &secondary()}) n->setMode(mode);
            PrimaryAdsManager* p = PrimaryAdsManager::Ins.get();
            if (mode == rs::AdFill::None) {
                if (p) {
                    primary().destroy(p->RewardedUnit());
                    primary().destroy(p->InterstitialUnit());
                }
                return;
            }
            if (mode == rs::AdFill::Watch) f.readyAds();
        }
    };
    TestAds testAds() { return TestAds{*this}; }
    TestAds localAds() { return testAds(); }
    // Runs the gateway's start-up and waits until a video and an interstitial are ready.
    void readyAds() {
        PrimaryAdsManager* p = PrimaryAdsManager::Ins.get();
        if (p) {
            p->LoadRewardedAd();
            p->LoadInterstitial();
        }
        for (int i = 0; i < 60 * 5; ++i) {
            if (ads && ads->startupDone() && p && p->isRewardedVideoAvailable() && p->IsLoadInterstitial()) return;
            step();
        }
        FAIL() << "the test ads did not become ready";
    }
    // Sits through the test ad's countdown and taps its close button, as a player does.
    void watchAndClose() {
        ASSERT_TRUE(localAds().showing()) << "a test ad is up";
        seconds(rs::LocalAdNetwork::kCountdownSeconds + 0.1);
        const auto rect = localAds().closeButtonRect();
        ASSERT_TRUE(rect);
        const rs::Vec2 at{rect->x + rect->z / 2, rect->y + rect->w / 2};
        e.system<rs::Input>().push({rs::PointerEvent::Type::Down, 0, at});
        step();
        e.system<rs::Input>().push({rs::PointerEvent::Type::Up, 0, at});
        step();
        step();  // the service's close reaches the game on the next frame
    }
    // The secondary service's banner requests so far.
    int bannerRequests() {
        int n = 0;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            n += j.value("ad", "") == "request" && j.value("format", "") == "banner" && j.value("service", "") == "secondary";
        }
        return n;
    }

    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        std::ifstream in(dir / "events.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            // Lines without an event name are skipped; the others keep the order of the log.
            if (j.contains("event")) names.push_back(j["event"]);
        }
        return names;
    }
    // Tests compare this pointer with a sprite's image, so they check identity and not pixels.
    const rs::Image* image(const std::string& name) {
        return e.system<GameContent>().assets().find<rs::Image>(name).get();
    }

    std::filesystem::path dir;
    rs::Engine e;
    AdsManager* ads = nullptr;
    DataManager* data = nullptr;
    UIManager* ui = nullptr;
};
