/*
 * Fills the hooks through which the run and the screens call each other without including each
 * other's classes. PlayerSeams hooks carry calls from the run to the HUD, top bar and menu;
 * RunSeams hooks carry calls from the screens back to the player, level, camera and input. Targets
 * are looked up at call time instead of being captured, so a player or level that is replaced
 * later is still reached.
 */
#include <string>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/runner/CameraCon.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/PlayerCon.h"
#include "game/runner/PlayerSeams.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/screens/RunSeams.h"

namespace {
PlayerCon* player() { return PlayerCon::ins.get(); }

// A screen whose content is broken is left out with a message; the run goes on without it.
template <class T>
T* screen(bool open) {
    if (!UIManager::ins) return nullptr;
    try {
        // Both calls sit inside the try, so a content error from either ends as a null pointer
        // that callers have to test for.
        return open ? UIManager::ins->OpenUI<T>() : UIManager::ins->GetUICanvas<T>();
    } catch (const rs::ContentError& e) {
        for (const rs::ContentIssue& issue : e.issues()) rs::log::error(issue.text());
        return nullptr;
    }
}
}  // namespace

// The run's links to the HUD, the top bar and the main menu, both ways.
void wireRunnerScreens() {
    using S = PlayerSeams;
    S::countingStar = [](bool isCount) { CanvasGamePlay::CountingStar(isCount); };
    S::offSurvival = [] {
        if (CanvasGamePlay* hud = screen<CanvasGamePlay>(false)) hud->OffSurvival();
    };
    S::offSoloQ = [] {
        if (CanvasGamePlay* hud = screen<CanvasGamePlay>(false)) hud->OffSoloQ();
    };
    S::openTopBar = [] {
        // Opening comes first, and a failed open skips both settings below.
        if (!screen<CanvasFloatingCurrency>(true)) return;
        CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::OnlyMoney);
        CanvasFloatingCurrency::SetSettingButton(true);
    };
    S::openLevelScreens = [] {
        screen<CanvasGamePlay>(true);
        screen<CanvasMainMenu>(true);
    };
    S::isMenuOpen = [] { return UIManager::ins && UIManager::ins->IsUICanvasOpened<CanvasMainMenu>(); };

    RunSeams::startRunning = [] {
        if (PlayerCon* p = player()) p->StartRunning();
    };
    RunSeams::pauseRunning = [](bool isPause) {
        if (PlayerCon* p = player()) p->PauseRunning(isPause);
    };
    RunSeams::addCarValue = [](int value, int rootValue) {
        if (PlayerCon* p = player()) p->AddCarValue(value, rootValue);
    };
    RunSeams::showCarValueLabel = [](bool isOn, const std::string& text) {
        PlayerCon* p = player();
        if (!p) return;
        // The object is switched either way, but the text is written only when showing, so text
        // passed along with a hide is ignored.
        if (p->carValueObject) p->carValueObject->setActive(isOn);
        if (isOn && p->carValueText) p->carValueText->text = text;
    };
    RunSeams::isSurvivalLevel = [] { return MapInstance::Cur && MapInstance::Cur->isSurvival; };
    RunSeams::isSoloQueueLevel = [] { return dynamic_cast<MapSoloQueue*>(MapInstance::Cur.get()) != nullptr; };
    RunSeams::targetBuild = [] { return MapInstance::Cur ? MapInstance::Cur->targetBuild : rs::Sprite{}; };
    // This and the next line copy the hooks as they are now, so wireRunnerSeams has to run before
    // this function; otherwise the screens would get empty functions.
    RunSeams::assignOnFirstClickAction = S::assignOnFirstClickAction;
    RunSeams::resetInput = S::resetInput;
    RunSeams::cameraFollow = [] {
        if (CameraCon* cam = CameraCon::ins.get()) cam->StartFollow();
    };
}
