#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "game/track/ProjectileType.h"

// One pooled effect object. It returns itself to the pool `lifeTime` seconds after each
// activation when `isAutoPush`; otherwise its user pushes it.
class ProjectileVariation : public rs::Component {
public:
    ProjectileType projectileType = ProjectileType::BadEffect;
    bool isAutoPush = true;
    float lifeTime = 1.0f;
    bool IsScaleChanged = false;
    rs::Vec3 RootScale{1.0f};

    static void describe(rs::FieldList<ProjectileVariation>& f);

    // Sets the local scale until the effect next goes back to the pool.
    ProjectileVariation& SetScale(const rs::Vec3& scale);

    void awake() override;
    void onEnable() override;
};
