/*
 * Registers the menu, currency and car trading screens and the coin burst, after first pulling in
 * the house's types through registerHouseComponents, so one call to registerMetaComponents covers
 * both sets.
 */
#include "game/core/ComponentGroups.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/meta/CanvasMainMenu.h"
#include "game/meta/CanvasSellCar.h"
#include "game/meta/CanvasSubMoney.h"
#include "game/meta/UiCoinBurst.h"

void registerHouseComponents(rs::ComponentRegistry& r);

void registerMetaComponents(rs::ComponentRegistry& r) {
    registerHouseComponents(r);
    registerScreen<CanvasFloatingCurrency>(r);
    registerScreen<CanvasSubMoney>(r);
    registerScreen<CanvasMainMenu>(r);
    registerScreen<CanvasSellCar>(r);
    registerScreen<CanvasBuyCar>(r);
    r.registerComponent<UiCoinBurst>("UiCoinBurst");
}
