/*
 * Stops and restarts game time as the network comes and goes, reloads the gameplay scene and runs
 * the two-step review request. Pausing goes through setPaused, which keeps the engine's time scale
 * and IsPause in step. The start method samples the network once, then update reacts only when the
 * result differs from isNet. An open settings screen or a lost connection holds the game paused
 * against UnpauseGame.
 */
#include "game/core/GrandManager.h"

#include "engine/platform/Input.h"
#include "engine/platform/Reachability.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/car/ModelIconic.h"
#include "game/core/CanvasInet.h"
#include "game/core/CanvasTransit.h"
#include "game/core/DataManager.h"
#include "game/core/Timer.h"
#include "game/core/UIManager.h"
#include "game/runner/MapInstance.h"
#include "game/track/Pixie.h"
#include "game/track/Shield.h"

bool GrandManager::reachable() { return engine().system<rs::Reachability>().reachable(); }

void GrandManager::setPaused(bool paused) {
    engine().time().timeScale = paused ? 0.0 : 1.0;
    IsPause = paused;
}

void GrandManager::start() {
    engine().time().targetFrameRate = 60;
    engine().system<rs::Input>().multiTouchEnabled = false;  // the game is played with one finger
    if (reachable()) {
        IsInternetConnected = isNet = true;
    } else {
        IsInternetConnected = isNet = false;
        setPaused(true);
        if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasInet>();
    }
}

// Acts on changes only, so CanvasInet is opened or closed once per loss or return of the network,
// not every frame.
void GrandManager::update() {
    const bool now = reachable();
    if (now && !isNet) {
        IsInternetConnected = isNet = true;
        // With settings open the game stays paused after the network returns; a later UnpauseGame
        // call can resume it once IsSettingOpen is false.
        if (!IsSettingOpen) setPaused(false);
        if (UIManager* ui = UIManager::ins.get()) ui->CloseUI<CanvasInet>();
    } else if (!now && isNet) {
        IsInternetConnected = isNet = false;
        setPaused(true);
        if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasInet>();
    }
}

void GrandManager::onLowMemory() { engine().unloadUnusedAssets(); }

void GrandManager::PauseGame() { setPaused(true); }

void GrandManager::UnpauseGame() {
    if (!IsSettingOpen && IsInternetConnected) setPaused(false);
}

void GrandManager::ReloadLevel() {
    if (DataManager* data = DataManager::ins.get()) data->SaveData();
    // These flags are static and would outlive the scene load, so they are cleared by hand.
    MapInstance::endingInProgress = false;
    Shield::IsShield = false;
    Pixie::IsPixieActive = false;
    if (ModelIconic* stage = ModelIconic::cur.get()) stage->Hide();
    if (Pixie* pixie = Pixie::cur.get()) pixie->gameObject().setActive(false);
    UIManager* ui = UIManager::ins.get();
    CanvasTransit* transit = ui ? ui->OpenUI<CanvasTransit>() : nullptr;
    rs::Engine& e = engine();
    // Captures the engine rather than this object, and looks UIManager up again when it runs,
    // since the transition may call it later.
    auto reload = [&e] {
        // Tweens are killed before the load so that none carries over from the old level.
        e.system<rs::TweenManager>().killAll();
        e.scenes().loadScene(kGameplayScene);
        if (UIManager* u = UIManager::ins.get()) u->CloseAllUI<CanvasTransit>();
    };
    if (transit)
        transit->MakeTransit(reload);
    else
        reload();
}

void GrandManager::CallReview() {
    isReviewing = true;
    rs::ReviewService& review = engine().system<rs::Services>().review();
    // The replies may come after this component is gone, so each callback tests this reference
    // before touching a member.
    rs::Ref<GrandManager> self(this);
    review.requestReviewFlow([self, &review](int error, std::shared_ptr<rs::ReviewInfo> info) {
        if (!self) return;
        if (error != 0) {
            self->isReviewing = false;
            return;
        }
        // Held in a member until the launch reports back, then released.
        self->reviewInfo_ = std::move(info);
        review.launchReviewFlow(self->reviewInfo_, [self](int launchError) {
            if (!self) return;
            self->reviewInfo_.reset();
            self->isReviewing = false;
            // A successful launch ends one frame later; there is nothing left to do in it.
            (void)launchError;
        });
    });
}
