#pragma once
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"

// A particle burst as content describes it: sets up a particle system on its object and
// replays it every time the object is shown again (pooled effects are shown many times).
class EffectParticles : public rs::Component {
public:
    float duration = 0.3f;
    bool looping = false;
    float startLifetime = 0.6f;
    float startSpeed = 4.0f;
    float speedRandomness = 0.4f;
    float startSize = 0.25f;
    float endSizeScale = 0.2f;
    rs::Vec4 startColor{1.0f};
    rs::Vec4 endColor{1, 1, 1, 0};
    float spreadAngle = 60.0f;
    float gravityModifier = 0.0f;
    float rateOverTime = 0.0f;
    int burstCount = 20;
    int maxParticles = 200;
    rs::AssetRef<rs::Image> texture;  // none: square particles

    static void describe(rs::FieldList<EffectParticles>& f);

    void awake() override;
    void onEnable() override;
    rs::ParticleSystem* particles() const { return particles_.get(); }

private:
    rs::Ref<rs::ParticleSystem> particles_;
};
