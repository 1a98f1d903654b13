/*
 * Makes the screens' component types known to the registry: canvases go through the registerScreen
 * template, while MiniChest and UiConfetti are registered directly.
 */
#include "game/core/ComponentGroups.h"
#include "game/screens/CanvasChest.h"
#include "game/screens/CanvasEvaluateSolo.h"
#include "game/screens/CanvasEvaluateStylist.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/screens/CanvasRating.h"
#include "game/screens/CanvasSetting.h"
#include "game/screens/CanvasVictory.h"
#include "game/screens/MiniChest.h"
#include "game/screens/UiConfetti.h"

void registerScreenComponents(rs::ComponentRegistry& r) {
    registerScreen<CanvasGamePlay>(r);
    registerScreen<CanvasVictory>(r);
    registerScreen<CanvasChest>(r);
    registerScreen<CanvasSetting>(r);
    registerScreen<CanvasRating>(r);
    registerScreen<CanvasEvaluateSolo>(r);
    registerScreen<CanvasEvaluateStylist>(r);
    // The string is the registered name, independent of the class name, so renaming the class
    // alone leaves it unchanged.
    r.registerComponent<MiniChest>("MiniChest");
    r.registerComponent<UiConfetti>("UiConfetti");
}
