/*
 * Applies one on or off state to everything the road shows, skipping whatever does not exist at
 * the moment. The rig and the map are switched as whole objects, while the menu and the HUD lose
 * only their Canvas component and their objects stay active.
 */
#include "game/meta/RoadView.h"

#include "engine/ui/Canvas.h"
#include "game/core/UIManager.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/runner/CameraCon.h"
#include "game/runner/MapInstance.h"
#include "game/screens/CanvasGamePlay.h"

namespace {
rs::Canvas* canvasOf(rs::Component* screen) { return screen ? screen->gameObject().getComponent<rs::Canvas>() : nullptr; }
}  // namespace

void RoadView::Enable(bool on) {
    if (CameraCon* rig = CameraCon::ins.get()) rig->gameObject().setActive(on);
    if (MapInstance* map = MapInstance::Cur.get()) map->gameObject().setActive(on);
    UIManager* ui = UIManager::ins.get();
    // The menu is touched only while it is open, so switching the road back on does not bring up a
    // closed menu.
    if (ui && ui->IsUICanvasOpened<CanvasMainMenu>())
        if (rs::Canvas* c = canvasOf(ui->GetUICanvas<CanvasMainMenu>())) c->setEnabled(on);
    if (rs::Canvas* c = canvasOf(CanvasGamePlay::cur.get())) c->setEnabled(on);
    CanvasFloatingCurrency::SetSettingButton(on);
    CanvasFloatingCurrency::EnableLevelText(on);
}
