/*
 * Binds the type names used in content to the C++ classes that implement them, and adds the
 * built-in images to the asset registry. Engine and shell types are bound here directly, while
 * each game subsystem adds its own through a function called at the end. Some bindings go through
 * helpers that also record a screen type or a track role, which other code later looks up by the
 * same name.
 */
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/StaticBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/CoversOnPurpose.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include "game/core/AssetHolder.h"
#include "game/core/AutoDestroyComp.h"
#include "game/core/GCCollecter.h"
#include "game/core/TriggerUltimate.h"
#include "game/core/WobblePro.h"
#include "game/track/DecalArt.h"
#include "game/garage/StickerArt.h"
#include "game/core/CanvasInet.h"
#include "game/core/CanvasLoading.h"
#include "game/core/CanvasTransit.h"
#include "game/core/DataManager.h"
#include "game/core/ComponentGroups.h"
#include "game/core/GameArt.h"
#include "game/core/GameContent.h"
#include "game/core/GrandManager.h"
#include "game/core/UIManager.h"
#include "game/core/TransitPattern.h"
#include "game/devtools/DevTools.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/DuelArt.h"
#include "game/screens/EndingArt.h"
#include "game/screens/ScreenArt.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/NotificationManager.h"
#include "game/services/AppOpenAdsManager.h"
#include "game/services/BackfillAdManager.h"
#include "game/services/CheckAdsReward.h"
#include "game/services/PrimaryAdsManager.h"

// The quoted names are what content refers to, so they are separate from the class names: renaming
// a class leaves content working, while changing a string here breaks content that uses the old
// one. Running this again for another registry is fine, because the shared screen and role tables
// just store the same entries again.
void registerComponentTypes(rs::ComponentRegistry& r) {
    // Interface
    r.registerComponent<rs::Canvas>("Canvas");
    r.registerComponent<rs::RectTransform>("RectTransform");
    r.registerComponent<rs::UiImage>("UiImage");
    r.registerComponent<rs::Text>("Text");
    r.registerComponent<rs::CanvasGroup>("CanvasGroup");
    r.registerComponent<rs::Mask>("Mask");
    r.registerComponent<rs::Button>("Button");
    r.registerComponent<rs::CoversOnPurpose>("CoversOnPurpose");
    // Drawing
    r.registerComponent<rs::Camera>("Camera");
    r.registerComponent<rs::Light>("Light");
    // These two get the Looks role, so the road rules do not treat an object's visible shape as
    // something to place. A plain registration stores no role, and trackRoleOf then returns
    // nothing, which counts as a placed track object.
    registerLooks<rs::ShapeRenderer>(r, "ShapeRenderer");
    registerLooks<rs::StaticBatch>(r, "StaticBatch");
    r.registerComponent<rs::Animator>("Animator");
    // Game shell
    r.registerComponent<DataManager>("DataManager");
    r.registerComponent<GrandManager>("GrandManager");
    r.registerComponent<UIManager>("UIManager");
    r.registerComponent<AssetHolder>("AssetHolder");
    r.registerComponent<CanvasLoading>("CanvasLoading");
    // Screens take their name from kTypeName and also enter the screen set; with a plain
    // registerComponent call, isScreenType would answer false for them.
    registerScreen<CanvasInet>(r);
    registerScreen<CanvasTransit>(r);
    r.registerComponent<TransitPattern>("TransitPattern");
    r.registerComponent<MaterialFloatFill>("MaterialFloatFill");
    r.registerComponent<AutoDestroyComp>("AutoDestroyComp");
    r.registerComponent<TriggerUltimate>("TriggerUltimate");
    r.registerComponent<GCCollecter>("GCCollecter");
    registerDevtoolsComponents(r);
    r.registerComponent<WobblePro>("WobblePro");
    // Services
    r.registerComponent<AdsManager>("AdsManager");
    r.registerComponent<AnalyticsManager>("AnalyticsManager");
    r.registerComponent<NotificationManager>("NotificationManager");
    r.registerComponent<AppOpenAdsManager>("AppOpenAdsManager");
    r.registerComponent<PrimaryAdsManager>("PrimaryAdsManager");
    r.registerComponent<BackfillAdManager>("BackfillAdManager");
    r.registerComponent<CheckAdsReward>("CheckAdsReward");
    r.registerComponent<AdsBlocker>("AdsBlocker");
    // Runner
    r.registerComponent<PlayerCon>("PlayerCon");

    // A new component of one of these subsystems belongs in that subsystem's own function, not in
    // the list above.
    registerAudioComponents(r);
    registerCarComponents(r);
    registerTrackComponents(r);
    registerRunnerComponents(r);
    registerInputComponents(r);
    registerScreenComponents(r);
    registerMetaComponents(r);
    registerEndingComponents(r);
    registerGarageComponents(r);
}

// Every group adds to the same registry, so image names share one space across the groups.
void registerBuiltinAssets(rs::AssetRegistry& assets) {
    GameArt::registerImages(assets);
    registerScreenImages(assets);
    registerEndingImages(assets);
    registerDuelImages(assets);
    registerDecalImages(assets);
    registerStickerImages(assets);
}
