#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/TriggerUltimate.h"
#include "game/runner/PathHolder.h"

// Wings offered for a rewarded video: the car flies up onto a sky road, runs along it collecting
// money (counted on the bonus-money screen), then drops back onto the main road further on.
class MegaJump : public rs::Component {
public:
    static constexpr const char* kPlacement = "Mega Jump";
    static constexpr float kCameraSeconds = 1.32f;
    static constexpr float kCameraDown = -0.24f;
    static constexpr float kCameraBack = -4.126f;
    static constexpr float kWingsSeconds = 0.46f;
    static constexpr float kPathLookAhead = 0.05f;

    rs::Ref<rs::GameObject> roadObject;
    rs::Ref<rs::GameObject> secondHalfTrans;
    rs::Ref<rs::GameObject> targetShiftTrans;
    rs::Ref<rs::GameObject> moveTrans;
    rs::Ref<PathHolder> pathHolder;
    // The relay on the road that offers the wings.
    rs::Ref<TriggerUltimate> enterTrigger;
    // The relay's trigger box, made on it when it has no collider.
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{4.6f, 2.4f, 0.6f};
    float jumpPower = 2.42f;
    float jumpTime = 0.86f;
    float runSpeedMul = 1.86f;
    bool isTrigger = false;
    bool isUpdate = false;
    bool isRunNormal = false;
    rs::Tween slowDownTween;
    rs::Tween curRunTween;

    static void describe(rs::FieldList<MegaJump>& f) {
        f.field("roadObject", &MegaJump::roadObject)
            .field("secondHalfTrans", &MegaJump::secondHalfTrans)
            .field("targetShiftTrans", &MegaJump::targetShiftTrans)
            .field("moveTrans", &MegaJump::moveTrans)
            .field("pathHolder", &MegaJump::pathHolder)
            .field("enterTrigger", &MegaJump::enterTrigger)
            .field("triggerCenter", &MegaJump::triggerCenter)
            .field("triggerSize", &MegaJump::triggerSize)
            .field("jumpPower", &MegaJump::jumpPower)
            .field("jumpTime", &MegaJump::jumpTime)
            .field("runSpeedMul", &MegaJump::runSpeedMul);
    }

    void awake() override;
    void update() override;

    void OnPlayerTriggerEnter();
    void OnPlayerTriggerExit();
    // The video was watched: up onto the sky road.
    void MEgaJump();
    // The sky run.
    void StartRunning();
    // Between the video and the landing.
    bool IsFlying() const { return flying_; }

private:
    void cameraOffset(float v);
    void unfoldWings();
    bool flying_ = false;
};
