#pragma once
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "game/track/BotOffer.h"

// The shield booster. It waits on the road at its showcase size; the car that reaches it is
// offered a rewarded video, and once the video is watched the shield moves onto the car and
// stops bad gates, hammers, mud, dirtying washes and the wall's money loss for the rest of the
// level. A failed video leaves it on the road to be asked for again.
class Shield : public rs::Component, public BotTarget {
public:
    static constexpr const char* kPlacement = "Shield ";
    // Where the bubble sits on the car.
    static constexpr rs::Vec3 kOnCarPosition{0, 1.44f, -1.18f};

    inline static bool IsShield = false;

    rs::Ref<rs::GameObject> parentObject;
    bool isTrigger = false;  // a video has been asked for and not yet answered
    float showcaseScale = 1;
    float originScale = 1;
    bool isActive = false;
    rs::Vec3 triggerCenter{0, 1.0f, 0};
    rs::Vec3 triggerSize{2.0f, 2.0f, 1.0f};

    static void describe(rs::FieldList<Shield>& f);

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(rs::Component& other) override;

    void Trigger();
    void ShieldMe();
    std::optional<BotOffer> botOffer() const override;
};

// A developer aid: the space key puts a shield bubble at this node for a few seconds.
class SpawnShield : public rs::Component {
public:
    float delayToDestroy = 5;
    std::string shieldVFX;
    rs::Vec3 shieldOffset{0, 0, 0};

    static void describe(rs::FieldList<SpawnShield>& f);

    void update() override;
};
