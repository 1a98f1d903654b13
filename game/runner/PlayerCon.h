#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/car/EnginePrime.h"

class MapInstance;

// Drives the run: creates the level's map and the player's car when the gameplay scene starts,
// moves its own node along the road while the finger is held, slides the car sideways under the
// finger inside the clamp, brakes when the finger lifts, and hands over to the map at the road's
// end. It also pops and counts the car-value label above the car.
class PlayerCon : public rs::Component {
public:
    inline static rs::Ref<PlayerCon> ins;
    // Road ends reached in this process (the front end stops after a number of levels).
    inline static int roadEndsReached = 0;

    static constexpr float kBrakeSeconds = 0.32f;
    static constexpr float kKnockBackSeconds = 0.62f;
    static constexpr float kLabelPopScale = 1.398f;
    static constexpr float kLabelHoldSeconds = 0.28f;
    static constexpr float kLabelReturnSeconds = 0.52f;
    static constexpr float kLabelCountSeconds = 0.42f;

    rs::Ref<rs::GameObject> parentMoveTrans;
    rs::Ref<rs::GameObject> CamFollowTrans;
    float moveForwardSpeed = 3.42f;
    float moveSideSpeed = 11.84f;
    float MoveClmap = 2.34f;
    float CurSide = 0;
    float TarSide = 0;
    float sideOffset = -0.24f;
    bool isMovable = false;
    bool isRunNormal = false;
    bool IsLockFinger = false;
    bool IsEndRunning = false;
    float AdditionalMul = 0;
    rs::Tween curRunTween;
    rs::Tween slowDownTween;
    rs::Tween knockBackTween;
    rs::Ref<EnginePrime> enginePrime;
    rs::Ref<rs::GameObject> emojiCamPos;
    rs::Ref<rs::GameObject> carValueObject;
    rs::Ref<rs::GameObject> carVAlueTrans;
    rs::Ref<rs::GameObject> carVAlueTextTrans;
    rs::Ref<rs::Text> carValueText;
    rs::Vec4 green{0.25f, 0.86f, 0.35f, 1};
    rs::Vec4 red{0.93f, 0.26f, 0.23f, 1};
    rs::Vec4 white{1, 1, 1, 1};
    rs::Tween valueTween;
    rs::Tween subValueTween;
    rs::Ref<rs::GameObject> carObject;  // runtime: the player's car, steered sideways

    static void describe(rs::FieldList<PlayerCon>& f) {
        f.field("parentMoveTrans", &PlayerCon::parentMoveTrans)
            .field("CamFollowTrans", &PlayerCon::CamFollowTrans)
            .field("moveForwardSpeed", &PlayerCon::moveForwardSpeed)
            .field("moveSideSpeed", &PlayerCon::moveSideSpeed)
            .field("MoveClmap", &PlayerCon::MoveClmap)
            .field("sideOffset", &PlayerCon::sideOffset)
            .field("enginePrime", &PlayerCon::enginePrime)
            .field("emojiCamPos", &PlayerCon::emojiCamPos)
            .field("carValueObject", &PlayerCon::carValueObject)
            .field("carVAlueTrans", &PlayerCon::carVAlueTrans)
            .field("carVAlueTextTrans", &PlayerCon::carVAlueTextTrans)
            .field("carValueText", &PlayerCon::carValueText)
            .field("green", &PlayerCon::green)
            .field("red", &PlayerCon::red)
            .field("white", &PlayerCon::white);
    }

    void awake() override;
    // The level start: map, car, top bar, driver, the map's set-up, the start position.
    void start() override;
    void update() override;

    void StartRunning();
    // Needs a started run.
    void PauseRunning(bool isPause);
    void KeepOnGoing();
    void KnockBack();
    void SmoothStop() { SmoothStop(0.0f); }
    void SmoothStop(float tarX);
    void SetTweenTimeScale(float value);
    void SetRunScale(float value) { SetTweenTimeScale(value); }
    void AddCarValue(int value, int rootValue);
    bool IsProbablyStopRun() const { return IsEndRunning; }

    // One steering step of `dt` seconds with this frame's finger movement.
    void SteeringStep(float sideDiff, float dt);
    // Brakes or resumes the run by the finger.
    void FingerStep(bool isFingerHeld);
    float FullSpeed() const { return 1.0f + AdditionalMul; }

private:
    void OnRoadEnd();
    void ApplyLabelPop(float t, const rs::Vec4& popColor);

    rs::Vec3 labelRestScale_{1.0f};
};
