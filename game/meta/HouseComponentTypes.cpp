/*
 * Binds the component types of the house and the character shop to the registry, the plain ones
 * under an explicit string name and the two screens through registerScreen, which is given no name
 * here; registerMetaComponents calls it as part of its own registration.
 */
#include "game/core/ComponentGroups.h"
#include "game/meta/CanvasCharecterShop.h"
#include "game/meta/CanvasShowroom.h"
#include "game/meta/CharacterShopManager.h"
#include "game/meta/DecorAdsObject.h"
#include "game/meta/DecorItem.h"
#include "game/meta/DecorManager.h"

// The house and the character shop.
void registerHouseComponents(rs::ComponentRegistry& r) {
    r.registerComponent<DecorManager>("DecorManager");
    r.registerComponent<DecorItem>("DecorItem");
    r.registerComponent<DecorTrigger>("DecorTrigger");
    r.registerComponent<DecorBound>("DecorBound");
    r.registerComponent<DecorAdsObject>("DecorAdsObject");
    r.registerComponent<CharacterShopManager>("CharacterShopManager");
    r.registerComponent<CharacterBox>("CharacterBox");
    registerScreen<CanvasShowroom>(r);
    registerScreen<CanvasCharecterShop>(r);
}
