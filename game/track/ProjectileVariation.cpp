#include "game/track/ProjectileVariation.h"

#include "game/core/Timer.h"
#include "game/track/ProjectileManager.h"

void ProjectileVariation::describe(rs::FieldList<ProjectileVariation>& f) {
    f.field("projectileType", &ProjectileVariation::projectileType)
        .field("isAutoPush", &ProjectileVariation::isAutoPush)
        .field("lifeTime", &ProjectileVariation::lifeTime);
}

ProjectileVariation& ProjectileVariation::SetScale(const rs::Vec3& scale) {
    transform().setLocalScale(scale);
    IsScaleChanged = true;
    return *this;
}

void ProjectileVariation::awake() {
    engine().dontDestroyOnLoad(gameObject());
    RootScale = transform().localScale();
}

void ProjectileVariation::onEnable() {
    if (!isAutoPush) return;
    // The return belongs to this activation: an effect its user pushed early and that was popped
    // again before the old timer ran must not vanish before its new lifetime is over.
    const long long epoch = gameObject().activationEpoch();
    Timer::ScheduleSupreme(lifeTime, [self = rs::Ref<ProjectileVariation>(this), epoch] {
        if (!self || self->gameObject().activationEpoch() != epoch || !self->gameObject().activeSelf()) return;
        if (ProjectileManager::ins)
            ProjectileManager::ins->Push(*self);
        else
            self->gameObject().setActive(false);
    });
}
