#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

// A ramp that throws the car up in an arc while the run goes on at full speed. Dual gates do not
// fire while the car is in the air.
class JumpPad : public rs::Component {
public:
    // Up while the car flies a pad's arc.
    inline static bool IsJump = false;

    float jumpForce = 4.53f;
    float jumpDuration = 2.84f;
    // The arc's shape over the jump: from 0 up to 1 and back to 0, so the car lands.
    rs::AnimationCurve jumpCurve = DefaultArc();
    bool isTriiger = false;
    rs::Vec3 triggerCenter{0, 0.5f, 0};
    rs::Vec3 triggerSize{4.6f, 1.0f, 1.0f};

    static void describe(rs::FieldList<JumpPad>& f) {
        f.field("jumpForce", &JumpPad::jumpForce)
            .field("jumpDuration", &JumpPad::jumpDuration)
            .field("triggerCenter", &JumpPad::triggerCenter)
            .field("triggerSize", &JumpPad::triggerSize);
    }
    // A parabola: 0 at both ends, 1 half way.
    static rs::AnimationCurve DefaultArc();

    void awake() override;
    void onDestroy() override;
    void onTriggerEnter(rs::Component& other) override;
    void Trigger();

private:
    rs::Tween jumpTween_;
};

// A ramp that throws the car sideways onto a side road turned by 90° (the car drives on its
// face), at a slower run, until the controller passes the finish mark; then back onto the road.
class FuckingSideRoadJumpPad : public rs::Component {
public:
    static constexpr float kSwingSeconds = 0.32f;

    rs::Ref<rs::GameObject> targetPos;
    rs::Ref<rs::GameObject> finishPos;
    // The shares of the way across (x) and up (y) over the swing out.
    rs::AnimationCurve xAxisCurve = DefaultXCurve();
    rs::AnimationCurve yAxisCurve = DefaultYCurve();
    bool isTriiger = false;
    bool isLeftSideJump = true;
    float sideMovePercentSpeed = 0.728f;
    rs::Vec3 triggerCenter{0, 0.5f, 0};
    rs::Vec3 triggerSize{4.6f, 1.0f, 1.0f};

    static void describe(rs::FieldList<FuckingSideRoadJumpPad>& f) {
        f.field("targetPos", &FuckingSideRoadJumpPad::targetPos)
            .field("finishPos", &FuckingSideRoadJumpPad::finishPos)
            .field("isLeftSideJump", &FuckingSideRoadJumpPad::isLeftSideJump)
            .field("sideMovePercentSpeed", &FuckingSideRoadJumpPad::sideMovePercentSpeed)
            .field("triggerCenter", &FuckingSideRoadJumpPad::triggerCenter)
            .field("triggerSize", &FuckingSideRoadJumpPad::triggerSize);
    }
    // Across quickly, then up: the car swings out before it climbs onto the wall.
    static rs::AnimationCurve DefaultXCurve();
    static rs::AnimationCurve DefaultYCurve();

    void awake() override;
    void onTriggerEnter(rs::Component& other) override;
    void Trigger();
    // On the side road, between the swing out and the swing back.
    bool IsOnSideRoad() const { return onSideRoad_; }

private:
    void SwingBack();

    rs::Vec3 from_{0};
    rs::Quat fromRotation_{1, 0, 0, 0};
    rs::Vec3 to_{0};
    rs::Quat toRotation_{1, 0, 0, 0};
    bool onSideRoad_ = false;
    rs::Tween swingTween_;
};
