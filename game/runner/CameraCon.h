#pragma once
#include <functional>

#include "engine/content/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/core/SingleTons.h"

// The gameplay camera rig. During the run it trails the followed node from a fixed offset at
// fixed angles, drifting sideways with part of the car's lateral position; outside the run the
// endings, the garage and the stations fly it to their poses.
class CameraCon : public SingleTons<CameraCon> {
public:
    static void describe(rs::FieldList<CameraCon>& f) {
        f.inherit<SingleTons<CameraCon>>()
            .field("cam", &CameraCon::cam)
            .field("isFollow", &CameraCon::isFollow)
            .field("offset", &CameraCon::offset)
            .field("eulerAngle", &CameraCon::eulerAngle)
            .field("camMoveSpeed", &CameraCon::camMoveSpeed)
            .field("camFollowPercent", &CameraCon::camFollowPercent)
            .field("partShowcaseTrans", &CameraCon::partShowcaseTrans);
    }

    // What the rig follows, read every frame from the player controller: its CamFollowTrans (or
    // its own node before that is set) and the car's lateral position (CurSide). Without a player
    // controller the rig stays where it is.
    struct FollowedRun {
        rs::Transform* node = nullptr;
        float side = 0.0f;
    };
    static FollowedRun Followed();

    // The shake of one strength: seconds per cycle, degrees, shakes per second.
    struct ShakeSettings {
        float duration = 0.0f;
        float strength = 0.0f;
        int vibrato = 0;
    };
    static ShakeSettings ShakeFor(int strength);
    // How much taller than 16:9 the screen is (1 when it is not).
    static float TallScreenFactor(int width, int height);

    // A pose of the rig between two others, swung about a focus: the bearing and the distance to
    // the focus blend, and the look turns from the first pose's to the second's while the focus
    // keeps its place in view. A straight blend of position and angles looks away from a car it
    // flies around for most of the way.
    struct Pose {
        rs::Vec3 position{0.0f};
        rs::Quat rotation{1, 0, 0, 0};
    };
    static Pose AroundFocus(const Pose& from, const Pose& to, const rs::Vec3& focus, float t);

    rs::Ref<rs::Camera> cam;
    bool isFollow = false;
    rs::Vec3 offset{0.0f, 9.5f, -12.5f};
    rs::Vec3 eulerAngle{30.0f, 0.0f, 0.0f};
    float camMoveSpeed = 6.0f;
    float camFollowPercent = 0.32f;
    float cur = 0.0f;
    rs::Vec3 AddictionOffset{0.0f};
    rs::Vec3 AddictionRotate{0.0f};
    rs::Ref<rs::GameObject> partShowcaseTrans;
    int curMaxStrength = 0;

    // The rig's part-showcase anchor, where new parts pause on their way to the car; null without a rig.
    static rs::Transform* ShowcaseAnchor() {
        CameraCon* rig = ins.get();
        return rig && rig->partShowcaseTrans ? &rig->partShowcaseTrans->transform() : nullptr;
    }

    void StartFollow() {
        isFollow = true;
        cur = 0.0f;
    }
    void StopFollow() { isFollow = false; }
    void PauseFollow(bool isPause) { isFollow = !isPause; }

    // Flights do nothing while following: the caller stops the following first.
    void MoveCam(rs::Transform& target, float duration, rs::Ease moveEase = rs::Ease::Linear,
                 rs::Ease rotEase = rs::Ease::Linear);
    void MoveCam(const rs::Vec3& target, const rs::Vec3& eulerAngles, float duration,
                 rs::Ease moveEase = rs::Ease::Linear, rs::Ease rotEase = rs::Ease::Linear);
    void MoveCamLocal(rs::Transform& target, float duration, rs::Ease moveEase = rs::Ease::Linear,
                      rs::Ease rotEase = rs::Ease::Linear);
    // The move tween, to wait for; none while following.
    rs::Tween MoveCamGetTween(rs::Transform& target, float duration, rs::Ease moveEase = rs::Ease::Linear,
                              rs::Ease rotEase = rs::Ease::Linear);
    // Flies about `focus` (the car at a station) so it stays in the picture all the way.
    void MoveCamAround(const rs::Vec3& target, const rs::Vec3& eulerAngles, const rs::Vec3& focus, float duration,
                       rs::Ease ease = rs::Ease::Linear);
    void MoveCamAround(rs::Transform& target, const rs::Vec3& focus, float duration, rs::Ease ease = rs::Ease::Linear);
    void SetRestPoint(rs::Transform& restPoint);

    void ContinuesShakeCam(int strength);
    void StopShakeCam();

    void awake() override { SingleTons<CameraCon>::awake(); }
    void start() override;
    void lateUpdate() override;

private:
    rs::Tween fly(const rs::Vec3& position, const rs::Vec3& euler, float duration, rs::Ease moveEase,
                  rs::Ease rotEase, rs::TweenSpace space);
    void stopShake();

    rs::Tween moveTween;
    rs::Tween rotateTween;
    rs::Tween shakeTween;
    rs::Tween shakeReturnTween;
    rs::Quat shakeRest{1, 0, 0, 0};  // the local rotation the shake swings about
};
