#pragma once
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/track/EffectParticles.h"
#include "game/track/Hazards.h"

// A zombie dancing on the road: it walks at the car once the run comes within `triggerDist`, and
// falls over when hit, dirtying the car unless a smashing part clears the way. No money, no shield.
class Zombies : public HazardTrigger {
public:
    rs::Ref<EffectParticles> hitEffect;
    rs::Ref<rs::Animator> anim;
    rs::Tween moveTween;
    float moveSpeed = 1;
    bool isTriifger = false;
    float triggerDist = 10;
    bool isMoving = false;

    static void describe(rs::FieldList<Zombies>& f) {
        f.inherit<HazardTrigger>()
            .field("hitEffect", &Zombies::hitEffect)
            .field("anim", &Zombies::anim)
            .field("moveSpeed", &Zombies::moveSpeed)
            .field("triggerDist", &Zombies::triggerDist);
    }

    void start() override;
    void update() override;
    void onTriggerEnter(rs::Component& other) override;
    void Trigger();
    void Move();
};

// A fat man who dances where he stands and falls over when hit.
class FatMan : public HazardTrigger {
public:
    rs::Ref<rs::Animator> anim;
    bool isTriifger = false;

    static void describe(rs::FieldList<FatMan>& f) { f.inherit<HazardTrigger>().field("anim", &FatMan::anim); }

    void onEnable() override;
    void onTriggerEnter(rs::Component& other) override;
    void Trigger();
};
