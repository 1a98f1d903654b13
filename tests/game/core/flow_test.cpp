/*
 * Runs the game-flow manager against a real engine whose network state is forced by an override,
 * and checks how pausing, the offline screen, level reloads and review requests behave. The
 * fixture puts the three managers on one object, with screen templates for the offline and
 * transition screens, and registers a tiny gameplay scene. A test changes the override or calls
 * the manager, ticks the engine so the change is noticed, then reads the time scale, the manager's
 * flags and the open screens. Since the managers are reached through static instances, each test
 * builds its own engine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "engine/storage/Json.h"
#include "engine/tween/TweenManager.h"
#include "game/core/CanvasInet.h"
#include "game/core/CanvasTransit.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "game/core/UIManager.h"
#include "game/track/Pixie.h"
#include "game/track/Shield.h"

namespace {

// Pairs the screen's type name with a factory that builds a bare object under the given parent and
// adds the component, so no authored asset is needed.
template <class T>
ScreenTemplate flowTemplateOf() {
    return {T::kTypeName, [](rs::Transform* parent) -> rs::GameObject& {
                rs::GameObject& o = rs::Engine::current().createGameObject(T::kTypeName, parent);
                o.addComponent<T>();
                return o;
            }};
}

struct LevelMarker : rs::Component {};

class Flow : public ::testing::Test {
protected:
    // The connection is forced on before the managers exist, so a test starts online unless it
    // changes the override before its first tick. The batch lasts until the end of this function
    // and so spans the assignments made after each addComponent.
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("rs_flow_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        e.system<rs::Services>().setPrefsPath((dir / "prefs.db").string());
        e.scenes().registerScene(2, "Gameplay", [](rs::Engine& en) {
            en.createGameObject("level").addComponent<LevelMarker>();
        });
        reach().setOverride(true);
        rs::GameObject& managers = e.createGameObject("managers");
        rs::Engine::AwakeBatch batch(e);
        UIManager& ui = managers.addComponent<UIManager>();
        // The managers share one object marked to outlive scene loads; the reload test relies on
        // this when it uses DataManager::ins afterwards.
        ui.isDontDesTroyOnLoad = true;
        ui.uiRefSO.uiCanvasRefList = {flowTemplateOf<CanvasInet>(), flowTemplateOf<CanvasTransit>()};
        ui.uiCanvasParentTrans = rs::Ref<rs::GameObject>(&managers);
        managers.addComponent<DataManager>().isDontDesTroyOnLoad = true;
        grand = &managers.addComponent<GrandManager>();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    rs::Reachability& reach() { return e.system<rs::Reachability>(); }
    bool offlineShown() { return UIManager::ins->IsUICanvasOpened<CanvasInet>(); }

    std::filesystem::path dir;
    rs::Engine e;
    GrandManager* grand = nullptr;
};

TEST_F(Flow, StartingOfflinePausesBehindTheOfflineScreenUntilTheConnectionReturns) {
    reach().setOverride(false);
    e.tick(1.0 / 60);
    EXPECT_EQ(e.time().timeScale, 0.0);
    EXPECT_TRUE(grand->IsPause);
    EXPECT_FALSE(grand->IsInternetConnected);
    EXPECT_TRUE(offlineShown());
    grand->UnpauseGame();
    EXPECT_EQ(e.time().timeScale, 0.0) << "unpausing while offline does nothing";
    reach().setOverride(true);
    e.tick(1.0 / 60);
    EXPECT_EQ(e.time().timeScale, 1.0);
    EXPECT_FALSE(grand->IsPause);
    EXPECT_FALSE(offlineShown());
}

TEST_F(Flow, ConnectionBackWhileSettingsAreOpenStaysPaused) {
    e.tick(1.0 / 60);
    grand->PauseGame();
    // Two reasons to pause now overlap: settings and the lost connection. The returning connection
    // removes the second only, so time stays at 0 until the flag is cleared and UnpauseGame is
    // called.
    grand->IsSettingOpen = true;
    reach().setOverride(false);
    e.tick(1.0 / 60);
    reach().setOverride(true);
    e.tick(1.0 / 60);
    EXPECT_EQ(e.time().timeScale, 0.0);
    EXPECT_FALSE(offlineShown());
    grand->UnpauseGame();
    EXPECT_EQ(e.time().timeScale, 0.0);
    grand->IsSettingOpen = false;
    grand->UnpauseGame();
    EXPECT_EQ(e.time().timeScale, 1.0);
}

TEST_F(Flow, OfflineScreenOpensOnlyOnChanges) {
    e.tick(1.0 / 60);
    reach().setOverride(false);
    e.tick(1.0 / 60);
    UIManager::ins->CloseUI<CanvasInet>();  // someone else closed it
    // The connection is still off during these frames. A check that reacted to the state instead
    // of to its change would open the screen again.
    e.runFrames(3);
    EXPECT_FALSE(offlineShown());
}

TEST_F(Flow, ReloadSavesStopsTweensWithoutCallbacksAndLoadsTheLevelAgain) {
    e.tick(1.0 / 60);
    e.scenes().loadScene(2);
    rs::Ref<LevelMarker> firstLevel(e.findObjectOfType<LevelMarker>());
    ASSERT_TRUE(firstLevel);
    bool completed = false;
    float value = 0;
    // Ten seconds is far longer than the two seconds this test runs, so the tween cannot finish by
    // itself and hide a missing stop.
    e.system<rs::TweenManager>().fromTo<float>(0, 1, 10.0, [&](float v) { value = v; }).onComplete([&] {
        completed = true;
    });
    Shield::IsShield = true;
    Pixie::IsPixieActive = true;
    DataManager::ins->gameData.money = 77;
    grand->ReloadLevel();
    EXPECT_FALSE(Shield::IsShield);
    EXPECT_FALSE(Pixie::IsPixieActive);
    rs::Prefs& prefs = e.system<rs::Services>().prefs();
    ASSERT_TRUE(prefs.has("Data"));
    EXPECT_EQ(rs::Json::parse(prefs.getString("Data")).value("money", -1), 77) << "the record as it was at the reload";
    e.runFrames(60);  // covered after 0.78 s
    EXPECT_FALSE(completed);
    EXPECT_FALSE(firstLevel) << "the gameplay scene was loaded again";
    EXPECT_NE(e.findObjectOfType<LevelMarker>(), nullptr);
    // Sampled one second after the reload began. A tween still alive would add about 0.1 during
    // the next 60 frames, so equality shows it was stopped.
    const float frozen = value;
    e.runFrames(60);
    EXPECT_EQ(value, frozen);
    EXPECT_FALSE(UIManager::ins->IsUICanvasOpened<CanvasTransit>()) << "uncovered and closed";
    EXPECT_TRUE(DataManager::ins) << "managers survive the reload";
}

TEST_F(Flow, ReviewFlowClearsTheFlagWhenDoneOrFailed) {
    e.tick(1.0 / 60);
    grand->CallReview();
    EXPECT_TRUE(grand->isReviewing);
    e.runFrames(3);
    EXPECT_FALSE(grand->isReviewing);
    auto& review = static_cast<rs::LocalReview&>(e.system<rs::Services>().review());
    // Makes the next request fail, covering the second way out: the flag has to clear on failure
    // too, or it would stay set.
    review.failRequests = 1;
    grand->CallReview();
    e.tick(1.0 / 60);
    EXPECT_FALSE(grand->isReviewing);
}

}  // namespace
