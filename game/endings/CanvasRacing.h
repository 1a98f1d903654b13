#pragma once
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// The drag race that ends a tuning map: the start sequence (camera flights, the race-time banner,
// the count-down), both cars on the stage's strip at a speed scaled by their tweens' time scales,
// the rev gauge whose needle the player shifts on when it meets the target marker, the speed and
// distance read-outs, the progress pointers, the camera that follows and slowly pulls back, a
// first-race tutorial, and the finish that wins the level. The race has no losing outcome.
class CanvasRacing : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasRacing";
    static constexpr const char* RACING_TUT = "RacingTut";
    static constexpr int kTutStored = 2710;
    static constexpr int kTopGear = 5;

    // The start sequence, in seconds from opening.
    static constexpr float kInitCamSeconds = 0.46f;
    static constexpr float kGlideSeconds = 2.86f;
    static constexpr float kTiresStopAfter = 0.68f;
    static constexpr float kBannerAt = 0.52f;
    static constexpr float kBannerSeconds = 2.68f;
    static constexpr float kPreRaceAt = 3.12f;
    static constexpr float kPreCamSeconds = 1.24f;
    static constexpr float kHudAfterPreRace = 1.25f;
    static constexpr float kStartAfterPreRace = 4.28f;
    static constexpr float kStartAt = kPreRaceAt + kStartAfterPreRace;
    // Shifting.
    static constexpr float kMarkerAngleOffset = 109.0f;
    static constexpr float kPerfectGain = 1.0f;
    static constexpr float kGoodGain = 0.68f;
    static constexpr float kMissGain = 0.1f;
    static constexpr float kPerfectKnock = 0.16f;
    static constexpr float kGoodKnock = 0.08f;
    static constexpr float kMissKnock = 0.04f;
    static constexpr float kShiftStepSeconds = 0.24f;
    static constexpr float kGearButtonBackAfter = 0.5f;
    static constexpr float kMarkerMoveSeconds = 0.28f;
    static constexpr float kJiggleDegrees = 6.0f;
    static constexpr float kJiggleSeconds = 0.12f;
    static constexpr float kKnockSeconds = 0.14f;
    // The rattle of a perfect or good shift: seconds, and metres at its start.
    static constexpr float kShiftShakeSeconds = 0.3f;
    static constexpr float kPerfectShake = 0.14f;
    static constexpr float kGoodShake = 0.07f;
    static constexpr float kMaxCamPullBack = 1.4f;
    static constexpr float kPopTilt = 24.0f;
    static constexpr float kPopInSeconds = 0.28f;
    static constexpr float kPopOutSeconds = 0.32f;
    static constexpr float kTutMinTimeScale = 0.1f;
    static constexpr float kTutAgainAfter = 0.26f;
    // The finish.
    static constexpr float kFinishCamSeconds = 0.68f;
    static constexpr float kFinishCamRise = 32.0f;
    static constexpr float kFinishRiseSeconds = 4.24f;
    static constexpr float kRunOutSeconds = 2.24f;
    static constexpr float kWinAfterFinish = 2.86f;

    // Tuning.
    float baseSpeed = 24.594751f;
    float opponentMaxSpeedScale = 1.18f;
    float opponentMaxSpeedTime = 2.68f;
    float playerMaxSpeedTime = 2.68f;
    std::vector<float> gearSpeed{0.0f, 0.04f, 0.04f, 0.08f, 0.12f, 0.242f};
    std::vector<float> speedCapPerGear{42, 62, 74, 92, 112, 140};
    float speedIncreaseSpeed = 5.92f;
    float needleIncreaseSpeed = 32.0f;
    float needlePerfectOffset = 8.0f;
    float needleGoodOffset = 24.0f;
    float newbiePerfectOffset = 14.0f;
    float camAdjustSpeed = 0.048f;
    float extraDist = 141.79f;
    rs::Vec2 minMaxNeedleRotate{315.0f, 45.0f};
    float needleResetAngle = 250.0f;
    rs::Vec2 targetSpeedMinMaxAngle{229.0f, 309.0f};
    rs::Vec2 minPlayerPointerPos{0, 0};
    rs::Vec2 maxPlayerPointerPos{0, 0};
    rs::Vec2 minOpponentPointerPos{0, 0};
    rs::Vec2 maxOpponentPointerPos{0, 0};

    // Runtime state.
    int curGear = 0;
    float curSpeed = 0.0f;
    float curTimeScaleSpeed = 1.0f;
    float curNeedleAngle = 0.0f;
    bool isRace = false;
    bool isNeedleAdjust = false;
    float roadLength = 0.0f;
    rs::Vec3 rootCamOffset{0.0f};
    rs::Vec3 camOffset{0.0f};
    bool isCamFollow = false;
    bool isCamAdjust = false;
    float curAdjustMul = 1.0f;
    bool isCountEnemyDist = true;
    bool isTut = false;
    bool isTapOnPause = false;
    rs::Tween opponentTween;
    rs::Tween playerTween;
    rs::Tween needleJiggleTween;
    rs::Tween perfectTween;
    rs::Tween goodTween;

    // Widgets.
    rs::Ref<rs::GameObject> startRaceObject;
    rs::Ref<rs::GameObject> startRaceAnimation;
    rs::Ref<rs::GameObject> racingObject;
    rs::Ref<rs::Text> countDownAnimation;
    rs::Ref<rs::RectTransform> opponentPointerRect;
    rs::Ref<rs::RectTransform> playerPointerRect;
    rs::Ref<rs::GameObject> gearUpButtonObject;
    rs::Ref<rs::Button> gearUpButton;
    rs::Ref<rs::GameObject> targetSpeedObject;
    rs::Ref<rs::RectTransform> targetSpeedRect;
    rs::Ref<rs::RectTransform> speedNeedleRect;
    rs::Ref<rs::Text> gearText;
    rs::Ref<rs::Text> speedText;
    rs::Ref<rs::GameObject> perfectTextTrans;
    rs::Ref<rs::GameObject> goodTextTrans;
    rs::Ref<rs::RectTransform> topBarRect;
    rs::Ref<rs::GameObject> speedMeterObject;
    rs::Ref<rs::Text> speedMeterText;
    rs::Ref<rs::GameObject> tutObject;
    rs::Ref<rs::UiImage> targetImage;
    rs::AssetRef<rs::Image> newbieSprite;

    static void describe(rs::FieldList<CanvasRacing>& f);

    void awake() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void update() override;
    void lateUpdate() override;

    // Bound to the gear-up button.
    void OnClickGear();
    void StartRacingBoy();
    void UpGear(float mul);
    void KnockCam(float offKnock);
    void PopPerfect();
    void PopGood();
    void EndRace();

    enum class Shift { Perfect, Good, Miss };
    // How a tap grades: the marker's angle less 109 (wrapped into 0..360) against the needle's,
    // both read in 0..360; strictly inside the perfect window, else inside the good one, else a miss.
    static Shift CheckNeedlePerfect(float needleAngle, float markerAngle, float perfectOffset, float goodOffset);
    Shift CheckNeedlePerfect() const;
    // What a graded shift multiplies the next gear's gain by.
    static float GainOf(Shift shift);

    float MarkerAngle() const { return markerAngle_; }
    // The player's and the opponent's tweens' time scales now.
    float PlayerTimeScale() const { return playerScale_; }
    float OpponentTimeScale() const { return opponentScale_; }
    bool IsFinished() const { return finished_; }

private:
    void ResetRace();
    void RaceTimeSequence();
    void PreRace();
    void Launch();
    void SetPlayerScale(float v);
    void SetOpponentScale(float v);
    void SetNeedle(float angle);
    void SetMarker(float angle);
    void MoveMarker();
    void UpdatePointers();
    void UpdateSpeed(float dt);
    void UpdateNeedle(float dt);
    void UpdateDistance();
    void CheckTut();
    void OpponentFinish();
    void Pop(rs::GameObject* word, rs::Tween& tween);
    void PlayCountDown();

    float basePerfectOffset_ = 8.0f;  // the content's window, restored for every race
    rs::Sprite baseMarkerSprite_;
    float markerAngle_ = 0.0f;
    float playerScale_ = 0.0f;
    float opponentScale_ = 0.0f;
    bool finished_ = false;
    bool frozen_ = false;  // the tutorial holds the game's time scale at 0
    float shiftShake_ = 0.0f;  // seconds of the shift's rattle left
    float shiftShakeStrength_ = 0.0f;
    rs::Tween glide_;
    rs::Tween playerLaunch_;
    rs::Tween opponentLaunch_;
    rs::Tween shiftStep_;
    rs::Tween needleSwing_;
    rs::Tween markerMove_;
    rs::Tween knock_;
    rs::Tween camRise_;
    rs::Tween opponentRunOut_;
    rs::Tween playerRunOut_;
    rs::Tween bannerPop_;
    rs::Tween countDown_;
};
