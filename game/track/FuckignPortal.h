#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/TriggerUltimate.h"

// A portal offered for a rewarded video: the car rides a bonus road collecting money (counted on
// the bonus-money screen), then comes back to the main road where it left it.
class FuckignPortal : public rs::Component {
public:
    static constexpr const char* kPlacement = "Portal";

    rs::Ref<rs::GameObject> roadObject;
    rs::Ref<rs::GameObject> moveTrans;
    rs::Ref<rs::GameObject> endTrans;
    rs::Ref<rs::GameObject> gateObject;
    // The relay in the portal's ring.
    rs::Ref<TriggerUltimate> enterTrigger;
    // The relay's trigger box, made on it when it has no collider.
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{4.6f, 2.4f, 0.6f};
    float moveSpeed = 2.456789f;
    bool isTrigger = false;
    bool isUpdate = false;
    bool isRunNormal = false;
    rs::Tween slowDownTween;
    rs::Tween curRunTween;

    static void describe(rs::FieldList<FuckignPortal>& f) {
        f.field("roadObject", &FuckignPortal::roadObject)
            .field("moveTrans", &FuckignPortal::moveTrans)
            .field("endTrans", &FuckignPortal::endTrans)
            .field("gateObject", &FuckignPortal::gateObject)
            .field("enterTrigger", &FuckignPortal::enterTrigger)
            .field("triggerCenter", &FuckignPortal::triggerCenter)
            .field("triggerSize", &FuckignPortal::triggerSize)
            .field("moveSpeed", &FuckignPortal::moveSpeed);
    }

    void awake() override;
    void update() override;

    void Trigger();
    // The video was watched: onto the bonus road.
    void Fuck();
    void StartRunning();
    // From the video until the car is back on the main road.
    bool IsRiding() const { return riding_; }

private:
    bool riding_ = false;
};
