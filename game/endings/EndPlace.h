#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

class BlockText;
class VehiclePart;

// One character figure placed on the stage.
struct GirlInfo {
    rs::Ref<rs::GameObject> gameObject;
    rs::Ref<rs::GameObject> transform;
    rs::Ref<rs::Animator> animator;

    static void describe(rs::FieldList<GirlInfo>& f) {
        f.field("gameObject", &GirlInfo::gameObject)
            .field("transform", &GirlInfo::transform)
            .field("animator", &GirlInfo::animator);
    }
};

// The stage at the end of the road that hosts every ending of a level: the formula show, the
// solo-queue podium, the buy-car lot, the emoji-block row, the fat-man street, the wall run and
// the drag strip. It is made once, survives every reload of the gameplay scene, and each level's
// set-up resets it, moves it to the level's end and shows the one ending asked for.
class EndPlace : public rs::Component {
public:
    inline static rs::Ref<EndPlace> cur;

    // Formula show.
    static constexpr float kTurntableDegrees = 212.0f;
    static constexpr float kTurntableSeconds = 4.0f;
    static constexpr float kFireworkDelay = 0.88f;
    static constexpr float kShowTail = 3.28f;
    static constexpr float kShowSeconds = kFireworkDelay + kShowTail;
    static constexpr float kFigureJumpPower = 5.2f;
    static constexpr float kHumanJumpSeconds = 1.02f;
    static constexpr float kTurnToPlaceSeconds = 1.12f;
    static constexpr float kGirlJumpSeconds = 0.92f;
    static constexpr float kGirlJumpStagger = 0.08f;
    // Crash runs.
    static constexpr int kCrashMoney = 10;
    static constexpr float kCongratsAhead = 3.72f;

    // Characters.
    std::vector<GirlInfo> girlInfoList;
    std::vector<GirlInfo> humanInfoList;  // by HumanType
    std::vector<GirlInfo> opponentInfoList;
    rs::Ref<rs::Animator> humanAnim;
    rs::Ref<rs::GameObject> humanTrans;
    rs::Ref<rs::GameObject> humanObject;

    // Formula show.
    rs::Ref<rs::GameObject> formulaObject;
    rs::Ref<rs::GameObject> carFormulaPos;
    rs::Ref<rs::GameObject> humanFormulaStandPos;
    rs::Ref<rs::GameObject> camFormulaPos;
    std::vector<rs::Ref<rs::GameObject>> girlFormulaStandPos;
    std::vector<rs::Ref<rs::GameObject>> girlFormulaPostJumpPos;
    std::vector<GirlInfo> currentFormulaGirl;
    std::vector<rs::Ref<rs::GameObject>> firework;
    std::vector<rs::Ref<rs::GameObject>> formulaLights;
    std::vector<rs::Vec3> formulaLightAngles;
    // How each light sweeps: yaw swing in degrees and seconds per swing (the editor's animation).
    float formulaLightSwing = 38.0f;
    float formulaLightSeconds = 0.9f;

    // Solo queue.
    rs::Ref<rs::GameObject> soloQueueObject;
    rs::Ref<rs::GameObject> playerEvalPos;
    rs::Ref<rs::GameObject> opponentEvalPos;
    rs::Ref<rs::GameObject> girlStandPos;
    rs::Ref<rs::GameObject> firstPrizePos;
    rs::Ref<rs::GameObject> camEvaluatePos;
    rs::Ref<rs::GameObject> camPrizePos;
    rs::Ref<rs::GameObject> soloQFireWork;

    // Buy car.
    rs::Ref<rs::GameObject> buyCarObject;
    rs::Ref<rs::GameObject> carPosition;
    rs::Ref<rs::GameObject> camBuyCarPos;

    // Drag race.
    rs::Ref<rs::GameObject> racingObject;
    rs::Ref<rs::GameObject> raceInitCamTrans;
    rs::Ref<rs::GameObject> racePreCamTrans;
    rs::Ref<rs::GameObject> raceFinishCam;
    rs::Ref<rs::GameObject> raceOpponentStartTrans;
    rs::Ref<rs::GameObject> racePlayerStartTrans;
    rs::Ref<rs::GameObject> raceOpponentEndTrans;
    rs::Ref<rs::GameObject> racePlayerEndTrans;
    rs::Ref<rs::GameObject> raceOpponentTrans;
    rs::Ref<rs::GameObject> raceOpponentCar;
    float racePlayerStartOffset = 0.0f;
    std::vector<rs::Vec4> raceColorList;  // by CarType

    // Emoji blocks.
    rs::Ref<rs::GameObject> emojiObject;
    std::vector<rs::Ref<rs::GameObject>> emojiTransList;
    std::vector<rs::Vec3> emojiRootPostList;
    std::vector<rs::Ref<BlockText>> emojiTextList;
    std::vector<rs::Ref<rs::GameObject>> emojiTextObject;
    std::vector<int> emojiDamage{10,  40,  80,  120, 160, 200, 240, 280,  320,  360,  400,  440, 480,
                                 520, 560, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500};
    rs::Vec4 green{0.3f, 0.88f, 0.36f, 1};
    rs::Vec4 red{0.95f, 0.26f, 0.22f, 1};
    float hitDistanceOffset = 1.0f;
    rs::Ref<rs::GameObject> emojiFireWork;

    // Fat men.
    rs::Ref<rs::GameObject> fatManObject;
    std::vector<rs::Ref<rs::GameObject>> fatManTransList;
    rs::Ref<rs::GameObject> fatManStopTrans;
    rs::Ref<rs::GameObject> fatManFireWork;

    // Walls.
    rs::Ref<rs::GameObject> wallObject;
    std::vector<rs::Ref<rs::GameObject>> wallTransList;
    std::vector<rs::Ref<rs::Animator>> wallAnimList;
    rs::Ref<rs::GameObject> wallFireWork;
    std::vector<rs::Ref<VehiclePart>> destructiblePartList;
    int collisionNum = 0;
    float detectOffset = 0.0f;
    int meleeNum = 1;
    int rangeNum = 2;
    float meleeRange = 1.2f;
    float gunRange = 6.0f;

    static void describe(rs::FieldList<EndPlace>& f);

    // Creation: becomes the stage, survives scene loads, captures the blocks' places and the
    // lights' angles.
    void awake() override;
    void onDestroy() override;

    void Recreation();
    void SetupFormula();
    void RaiseTheGround(std::function<void()> onDone);
    void SetupSoloQueue();
    // The duel's grading: both cars jump onto the podium, the character beside them.
    void SoloEvaluate(rs::Transform& opponentCarTrans, rs::Transform& playerCarTrans);
    void PlayerSoloWin();
    void SetupBuyCar();
    void SetupRace();
    void LoadHuman();
    std::string GetRandomDance();

    // Emoji row.
    void SetupEmoji();
    void UpdateEmojiColor();
    void CrashEmoji(int index);
    bool IsPassEmoji(int index, const rs::Vec3& pos) const;
    bool IsStopEmoji(int index) const;
    void EmojiCongrats(bool isComplete);
    // Fat-man street.
    void SetupFatMan();
    void FatManCongrats();
    // Walls.
    void SetupWall(int wallNum);
    void HandleWall();
    void CrashWall(int index);
    void GangShooter(rs::Transform& trans, int index);
    void SwitchWeapon();
    bool IsPassWall(int index, const rs::Vec3& pos) const;
    bool IsStopWall() const { return destructiblePartList.empty(); }
    void WallCongrats();

    // The show's runtime handles, for the screenshots and the checks.
    const rs::Tween& TurntableTween() const { return turntable_; }

private:
    void Placement(rs::GameObject* root);
    void HumanFormulaJump();
    void FormulaGirlTwerking();
    void JumpFigure(GirlInfo& figure, rs::Transform& place, float seconds);
    void ArmWeapon();
    void PlayFireworks(rs::GameObject* effect);

    rs::Tween turntable_;
    std::vector<rs::Tween> lightTweens_;
};
