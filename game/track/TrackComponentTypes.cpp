/*
 * Registers the track's component types with the registry, each under a string name. Most go in
 * through a plain registerComponent call, while BlockText and the hazards pass through helpers
 * that take the registry as well. The function keeps no state of its own and only fills the
 * registry it is given.
 */
#include "game/core/ComponentGroups.h"
#include "game/track/BlockText.h"
#include "game/track/DualGates.h"
#include "game/track/EffectParticles.h"
#include "game/track/EffectTrail.h"
#include "game/track/ProjectileManager.h"
#include "game/track/ProjectileVariation.h"
#include "game/track/ManMan.h"
#include "game/track/FuckingHuman.h"
#include "game/track/FuckignPortal.h"
#include "game/track/Hazards.h"
#include "game/track/JumpPad.h"
#include "game/track/MegaJump.h"
#include "game/track/Wallllllllllllllll.h"
#include "game/track/Zombies.h"
#include "game/track/CarWash.h"
#include "game/track/Money.h"
#include "game/track/PaintTheFuckingCar.h"
#include "game/track/Pixie.h"
#include "game/track/Shield.h"
#include "game/track/SprayBottle.h"

// Each string spells its class name exactly, odd spellings included. A renamed class therefore
// does not change its registered name by itself: the string is separate, and content that refers
// to the old name depends on it.
void registerTrackComponents(rs::ComponentRegistry& r) {
    // The pool and its entries are separate components: the manager holds the stacks, and each
    // effect object carries a ProjectileVariation that finds its way back to them.
    r.registerComponent<ProjectileManager>("ProjectileManager");
    r.registerComponent<ProjectileVariation>("ProjectileVariation");
    r.registerComponent<EffectParticles>("EffectParticles");
    r.registerComponent<EffectTrail>("EffectTrail");
    registerLooks<BlockText>(r, "BlockText");
    r.registerComponent<Gate>("Gate");
    r.registerComponent<DualGate>("DualGate");
    r.registerComponent<FormulaGate>("FormulaGate");
    r.registerComponent<DualFormulaGate>("DualFormulaGate");
    r.registerComponent<CarFormulaGate>("CarFormulaGate");
    r.registerComponent<DualCarFormulaGate>("DualCarFormulaGate");
    r.registerComponent<ColorChangeGate>("ColorChangeGate");
    r.registerComponent<ColorChangeDualGate>("ColorChangeDualGate");
    r.registerComponent<ManMan>("ManMan");
    r.registerComponent<FuckingHuman>("FuckingHuman");
    // Hazards share one helper, so a new one belongs in this group rather than among the plain
    // registrations.
    registerHazard<Bomb>(r, "Bomb");
    registerHazard<Shit>(r, "Shit");
    registerHazard<FuckingHammer>(r, "FuckingHammer");
    registerHazard<RollingBall>(r, "RollingBall");
    // The wall is the one hazard here that names a track role. It derives straight from
    // rs::Component, unlike Zombies and FatMan, which derive from HazardTrigger.
    registerHazard<Wallllllllllllllll>(r, "Wallllllllllllllll", TrackRole::BrokenThrough);
    registerHazard<Zombies>(r, "Zombies");
    registerHazard<FatMan>(r, "FatMan");
    r.registerComponent<Money>("Money");
    r.registerComponent<SineWaveMoney>("SineWaveMoney");
    r.registerComponent<Key>("Key");
    r.registerComponent<Capitalism>("Capitalism");
    r.registerComponent<Shield>("Shield");
    // Declared in the same header as Shield but registered on its own, because it is a separate
    // component with its own fields.
    r.registerComponent<SpawnShield>("SpawnShield");
    r.registerComponent<FuckingMageCleanGate>("FuckingMageCleanGate");
    r.registerComponent<WashTheCar>("WashTheCar");
    r.registerComponent<SprayBottle>("SprayBottle");
    r.registerComponent<PaintTheFuckingCar>("PaintTheFuckingCar");
    r.registerComponent<Pixie>("Pixie");
    r.registerComponent<JumpPad>("JumpPad");
    r.registerComponent<FuckingSideRoadJumpPad>("FuckingSideRoadJumpPad");
    r.registerComponent<MegaJump>("MegaJump");
    r.registerComponent<FuckignPortal>("FuckignPortal");
}
