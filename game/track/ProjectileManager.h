#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/SingleTons.h"
#include "game/track/ProjectileType.h"
#include "game/track/ProjectileVariation.h"

// The effect templates, by ProjectileType.
struct ProjectileSO {
    std::vector<std::string> projectiles;

    static void describe(rs::FieldList<ProjectileSO>& f) { f.field("projectiles", &ProjectileSO::projectiles, rs::templateNames); }
};

// Pools of idle effect objects, one stack per effect type. The pool only grows: a type holds
// as many objects as were ever live at once.
class ProjectileManager : public SingleTons<ProjectileManager> {
public:
    ProjectileSO projectileSO;
    std::vector<std::vector<rs::Ref<ProjectileVariation>>> grandPool =
        std::vector<std::vector<rs::Ref<ProjectileVariation>>>(kProjectileTypeCount);

    static void describe(rs::FieldList<ProjectileManager>& f);

    void awake() override;

    // An active effect at the world pose; null only when the type has no usable template.
    ProjectileVariation* Pop(ProjectileType projectileType, const rs::Vec3& position,
                             const rs::Quat& rotation = rs::Quat(1, 0, 0, 0));
    // Back to its stack, hidden, at its recorded scale. Pushing twice keeps one entry.
    void Push(ProjectileVariation& variation);

private:
    ProjectileVariation* create(ProjectileType projectileType);
};
