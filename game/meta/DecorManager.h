#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tween/AnimationCurve.h"
#include "game/meta/DecorItem.h"

class JoystickInput;
class ManMan;

// The house: a room the player walks a character through with the joystick, with the cars they
// own on show and furniture bought by standing in its floor circle. It outlives level loads and
// its room is shown only between entering and leaving decor mode.
class DecorManager : public rs::Component {
public:
    inline static rs::Ref<DecorManager> cur;

    static constexpr float kRatioOffsetMin = 0.32f;
    static constexpr float kRatioOffsetMax = 0.12f;
    static constexpr float kCamFollowRate = 6.42f;
    static constexpr float kWalkThreshold = 0.01f;
    static constexpr const char* kInterstitial = "Decor";
    static constexpr const char* kWalk = "Walk";
    static constexpr const char* kIdle = "Idle";

    rs::Ref<rs::GameObject> roomObject;  // the room's root, active only in decor mode
    rs::Ref<JoystickInput> joystickInput;
    std::vector<rs::Ref<DecorItem>> decorList;
    rs::AnimationCurve popupCurve;
    rs::Ref<rs::GameObject> decorCamObject;
    rs::Ref<rs::Camera> cam;
    float moneyRushSecond = 2.0f;
    rs::Vec2 camPositionMinMax{-2, 2};
    rs::Vec2 camPosRefMinMax{-6, 6};
    rs::Vec2 camPosZAxisMinMax{-12, 4};
    float zAxisOffset = -9.0f;
    rs::AnimationCurve camMoveCurve;
    rs::Ref<rs::GameObject> humanRootTrans;
    rs::Ref<ManMan> curMan;
    rs::Ref<rs::GameObject> humanModelTrans;
    rs::Ref<rs::Animator> humanAnim;
    rs::Vec3 humanRootPos{0, 0, 0};
    rs::Ref<rs::Rigidbody> humanRigid;
    float humanMoveSpeed = 6.32f;
    std::string curAnim;
    std::vector<rs::Ref<rs::GameObject>> carList;  // where each car type stands, in car-type order
    double timeEnter = 0.0;
    std::function<void()> onCloseHome;
    rs::Vec4 roomAmbient{0.62f, 0.52f, 0.42f, 1};

    static void describe(rs::FieldList<DecorManager>& f);

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;
    void lateUpdate() override;

    void EnterDecorMode();
    void ExitDecorMode();
    float MoneyRushSecond() const { return moneyRushSecond; }
    bool IsInDecorMode() const { return roomObject && roomObject->activeSelf(); }
    // Back to the start position (the room's wall sends the character there).
    void ResetHumanPosition();
    // The item whose circle is nearest to the character among those not yet paid, or null.
    DecorItem* NearestLockedItem() const;
    // The car model of a car type once it has been shown, or null.
    rs::GameObject* ShownCar(int carType) const;
    // A coin hops from the character's purse into the item's circle (a few a second at most).
    void FlyCoin(const DecorItem& item);

private:
    void LoadHuman();
    void ShowCars();
    rs::GameObject* ShowroomCar(int carType);
    void Walk();
    void SetAnim(const std::string& trigger);
    void FollowCamera(float dt);
    void EnableRoad(bool on);

    static constexpr double kCoinInterval = 0.06;
    static constexpr float kCoinSeconds = 0.34f;
    static constexpr float kCoinHop = 1.4f;
    static constexpr float kCoinLanding = 1.05f;  // metres from the circle's centre
    static constexpr int kCoinPool = 8;
    std::vector<rs::Ref<rs::GameObject>> coins_;
    size_t nextCoinIndex_ = 0;
    double nextCoin_ = 0;
    std::vector<rs::Ref<rs::GameObject>> cars_;  // one per car type once made
    rs::Vec4 roadAmbient_{0, 0, 0, 0};
};

// The room's walls: the character that walks into one is put back where it started.
class DecorBound : public rs::Component {
public:
    rs::Vec3 size{1, 3, 1};

    static void describe(rs::FieldList<DecorBound>& f) { f.field("size", &DecorBound::size); }

    void awake() override;
    void onTriggerEnter(rs::Component& other) override;
};
