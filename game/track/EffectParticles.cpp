/*
 * Turns plain content values into a running particle system. awake adds the system and copies the
 * values across, and onEnable restarts it through the Ref that awake stored. The copy happens
 * once, so later changes to an effect must go to the system that particles() returns, not to these
 * fields.
 */
#include "game/track/EffectParticles.h"

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

void EffectParticles::describe(rs::FieldList<EffectParticles>& f) {
    f.field("duration", &EffectParticles::duration)
        .field("looping", &EffectParticles::looping)
        .field("startLifetime", &EffectParticles::startLifetime)
        .field("startSpeed", &EffectParticles::startSpeed)
        .field("speedRandomness", &EffectParticles::speedRandomness)
        .field("startSize", &EffectParticles::startSize)
        .field("endSizeScale", &EffectParticles::endSizeScale)
        .field("startColor", &EffectParticles::startColor)
        .field("endColor", &EffectParticles::endColor)
        .field("spreadAngle", &EffectParticles::spreadAngle)
        .field("gravityModifier", &EffectParticles::gravityModifier)
        .field("rateOverTime", &EffectParticles::rateOverTime)
        .field("burstCount", &EffectParticles::burstCount)
        .field("maxParticles", &EffectParticles::maxParticles)
        .field("texture", &EffectParticles::texture);
}

void EffectParticles::awake() {
    rs::ParticleSystem& p = gameObject().addComponent<rs::ParticleSystem>();
    // onEnable does the starting, so the system must not also start itself.
    p.playOnAwake = false;
    p.duration = duration;
    p.looping = looping;
    p.startLifetime = startLifetime;
    p.startSpeed = startSpeed;
    p.speedRandomness = speedRandomness;
    p.startSize = startSize;
    p.endSizeScale = endSizeScale;
    p.startColor = startColor;
    p.endColor = endColor;
    p.spreadAngle = spreadAngle;
    p.gravityModifier = gravityModifier;
    p.rateOverTime = rateOverTime;
    p.maxParticles = maxParticles;
    // A count of zero or less leaves the burst list alone, for effects that emit only through
    // rateOverTime.
    if (burstCount > 0) p.bursts = {{0.0f, burstCount}};
    if (texture) p.material->setMainTexture(rs::Texture::of(texture.shared()));
    particles_ = &p;
}

void EffectParticles::onEnable() {
    if (rs::ParticleSystem* p = particles_.get()) {
        // Particles left from the last showing are dropped first, otherwise they would appear
        // beside the new ones.
        p->clear();
        p->play();
    }
}
