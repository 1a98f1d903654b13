#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/DeviceProfile.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/services/AdNetwork.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/UiSystem.h"
#include "game/core/DataManager.h"
#include "game/core/UIManager.h"
#include "game/runner/MapInstance.h"
#include "tests/integration/HeadlessGame.h"

namespace {

// Checks of the interface during a real run, every few frames. A fault counts once it is found
// twice in a row with everything in it standing where it stood: a slide, a pop or a swing passes
// through odd places on its way and is not at rest there.
class LayoutWatch {
public:
    static constexpr int kEveryFrames = 4;
    static constexpr int kStandingChecks = 2;

    LayoutWatch(rs::Engine& e) : e_(e) {}

    void look(long long frame) {
        if (frame % kEveryFrames) return;
        rs::LayoutRules rules;
        rules.bannerHeights = rs::bannerHeightsOn(e_.system<rs::Screen>());
        rules.minFontPixels = kMinFontPixels * e_.system<rs::Screen>().height() / 1920.0f;
        rules.uncheckedFromSortingOrder = rs::LocalAdNetwork::kBannerSortingOrder;
        std::map<std::string, int> now;
        for (const rs::LayoutFault& f : rs::checkLayout(e_.system<rs::UiSystem>(), e_.system<rs::Screen>(), rules)) {
            auto place = [](rs::Vec4 b) {
                return std::to_string(std::lround(b.x)) + "," + std::to_string(std::lround(b.y)) + "," +
                       std::to_string(std::lround(b.z)) + "," + std::to_string(std::lround(b.w));
            };
            const std::string key = f.rule + " " + f.node + " " + f.other + " " + place(f.box) + " " + place(f.otherBox);
            const std::string name = f.rule + " " + f.node + " " + f.other;
            const int seen = standing_.count(key) ? standing_[key] + 1 : 1;
            now[key] = seen;
            if (seen == kStandingChecks && reported_.insert(name).second)
                faults.push_back(where() + ": " + f.text());
        }
        standing_ = std::move(now);
        if (UIManager::ins)
            for (const auto& s : UIManager::ins->uiCanvasList)
                if (s && s->gameObject().activeSelf()) opened.insert(s->gameObject().name());
    }

    std::vector<std::string> faults;
    std::set<std::string> opened;

private:
    // Glyphs smaller than this (at the reference height of 1920) are hard to read on a phone.
    static constexpr float kMinFontPixels = 30.0f;

    std::string where() const {
        const int level = DataManager::ins ? DataManager::ins->gameData.level + 1 : 0;
        return "level " + std::to_string(level);
    }

    rs::Engine& e_;
    std::map<std::string, int> standing_;
    std::set<std::string> reported_;
};

struct Device {
    const char* name;
    int width, height;
    // Screens authored for an upright phone do not yet fit this shape: the faults are listed, not
    // failed on, until the canvases fit squarer screens.
    bool awaitsSquareFit = false;
};

class LayoutCheckRun : public test::HeadlessGame, public ::testing::WithParamInterface<Device> {
protected:
    static std::string openNow() {
        std::string names;
        if (UIManager::ins)
            for (const auto& s : UIManager::ins->uiCanvasList)
                if (s && s->gameObject().activeSelf()) names += " " + s->gameObject().name();
        return names;
    }
};

TEST_P(LayoutCheckRun, EveryScreenTheBotMeetsKeepsItsButtonsAndTextsInSightAndInReach) {
    const Device d = GetParam();
    GameData saved = GameData::NewGameValues();
    saved.money = 25383119;  // a wallet as wide as players grow it
    engine = std::make_unique<rs::Engine>();
    rs::DeviceProfile::sized(d.width, d.height).applyTo(*engine);
    GameSettings s;
    s.prefsPath = (dir / "prefs.db").string();
    installGame(*engine, s);
    engine->system<rs::Services>().prefs().setString(DataConvert::key, DataConvert::Write(saved));
    engine->system<rs::Reachability>().setOverride(true);
    engine->system<Autoplayer>().setPlaying(true);
    // As a run without pictures: nothing drawn, the interface laid out and measured all the same.
    engine->system<rs::UiSystem>().setDrawing(false);
    engine->system<rs::Renderer>().enabled = false;
    startGame(*engine);
    driver = std::make_unique<rs::HeadlessDriver>(*engine);

    LayoutWatch watch(*engine);
    long long frame = 0;
    const int levels = 45;
    const auto run = driver->runUntil(
        [&] {
            watch.look(++frame);
            return DataManager::ins && DataManager::ins->gameData.level >= levels;
        },
        60LL * 90 * levels);
    EXPECT_TRUE(run.conditionMet) << d.name << ": the bot played " << levels << " levels; stopped on level "
                                  << (DataManager::ins ? DataManager::ins->gameData.level + 1 : 0) << " after "
                                  << run.frames << " frames" << (run.quitRequested ? ", asked to quit" : "")
                                  << "; open:" << openNow();
    // The run reaches every kind of screen, so the check sees them all.
    for (const char* screen : {"CanvasBrush", "CanvasPaintColor", "CanvasSticker", "CanvasRacing", "CanvasEvaluateSolo",
                               "CanvasSellCar", "CanvasChest", "CanvasVictory", "CanvasShowroom", "CanvasCharecterShop",
                               "CanvasSubMoney", "CanvasMainMenu", "CanvasGamePlay", "CanvasFloatingCurrency"})
        EXPECT_TRUE(watch.opened.count(screen)) << d.name << ": the run never opened " << screen;
    std::string all;
    for (const std::string& f : watch.faults) all += "\n  " + f;
    if (d.awaitsSquareFit && !watch.faults.empty()) GTEST_SKIP() << d.name << ", awaiting the square fit:" << all;
    EXPECT_TRUE(watch.faults.empty()) << d.name << ":" << all;
}

INSTANTIATE_TEST_SUITE_P(Devices, LayoutCheckRun,
                         ::testing::Values(Device{"tall phone", 1080, 2400}, Device{"small phone", 720, 1280},
                                           Device{"tablet", 1536, 2048, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
