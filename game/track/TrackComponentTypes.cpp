#include "game/core/ComponentGroups.h"
#include "game/track/EffectParticles.h"
#include "game/track/EffectTrail.h"
#include "game/track/ProjectileManager.h"
#include "game/track/ProjectileVariation.h"

void registerTrackComponents(rs::ComponentRegistry& r) {
    r.registerComponent<ProjectileManager>("ProjectileManager");
    r.registerComponent<ProjectileVariation>("ProjectileVariation");
    r.registerComponent<EffectParticles>("EffectParticles");
    r.registerComponent<EffectTrail>("EffectTrail");
}
