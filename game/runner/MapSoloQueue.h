#pragma once
#include <string>
#include <vector>

#include "engine/tween/Tween.h"
#include "game/car/Car.h"
#include "game/runner/MapInstance.h"
#include "game/runner/Provider.h"

class CanvasEvaluateSolo;

// The building duel: rows of providers offer two parts each, one matching the target build. An
// opponent car (a copy of the player's) drives its own lane beside the road at the same speed
// and takes parts by a plan drawn at set-up. At the road's end both cars stand on the podium and
// are graded row by row; fewer correct rows than the opponent loses, anything else wins.
class MapSoloQueue : public MapInstance {
public:
    static constexpr float kOpponentRMin = 0.3f;
    static constexpr float kOpponentRMax = 0.84f;
    static constexpr float kSteerShare = 0.72f;
    static constexpr float kCamSeconds = 1.0f;
    static constexpr float kTallRatio = 1.7777778f;
    static constexpr float kTallPullBack = 1.48f;
    static constexpr float kEvaluateDelay = 0.76f;
    static constexpr float kGradeLead = 1.72f;
    static constexpr float kGradeStep = 1.02f;
    static constexpr float kGradeTail = 1.32f;
    static constexpr float kWinToVictory = 3.52f;

    float opponentRoadOffSet = 0.0f;
    std::vector<VehiclePartType> correctParts;
    std::vector<VehiclePartType> rivalParts;
    std::vector<std::string> partType;
    std::vector<rs::Ref<Provider>> providerList;
    std::vector<rs::Ref<Provider>> opponentProviderList;
    rs::Ref<rs::GameObject> opponentStartTrans;
    rs::Ref<rs::GameObject> opponentEndTrans;
    // The opponent car's paint, so it reads as the other contestant.
    rs::Vec4 opponentColor{0.93f, 0.3f, 0.25f, 1};

    rs::Ref<Car> opponentCar;
    std::vector<VehiclePartType> opponentParts;
    std::vector<VehiclePartType> playerParts;
    int playerCorrectNum = 0;
    int opponentCorrectNum = 0;
    rs::Ref<VehiclePart> targetPart;
    rs::Ref<rs::GameObject> targetPArtTrans;
    float curSide = 0;
    float tarSide = 0;
    int providerIndex = 0;
    rs::Ref<CanvasEvaluateSolo> canvasEvaluateSolo;

    static void describe(rs::FieldList<MapSoloQueue>& f);

    int ProviderNum() const { return static_cast<int>(providerList.size()); }
    const std::vector<VehiclePartType>& OpponentParts() const { return opponentParts; }

    void SettingUp() override;
    // The opponent starts its drive with the player's run.
    virtual void OpponentRun();
    void EndRunning() override;
    void update() override;
    void onDestroy() override;

    // The most rows the opponent may get right: round(r × rows), halves to even.
    static int OpponentCorrectLimit(float r, int rows);
    // The plan: at each row a coin flip; heads while the limit lasts takes the correct part.
    static std::vector<VehiclePartType> PlanOpponent(int limit, const std::vector<VehiclePartType>& correct,
                                                     const std::vector<VehiclePartType>& rival,
                                                     const std::function<bool()>& coin);
    // count ÷ rows × 100 in single precision, halves to even.
    static int Percent(int count, int rows);
    // Lines a car's equipped types up with the rows: a row the car skipped gets the NULL type so
    // the later rows keep their places.
    static void AlignToRows(std::vector<VehiclePartType>& list, const std::vector<VehiclePartType>& correct,
                            const std::vector<VehiclePartType>& rival, int rows);

    void GradingTHeFuckingCar();
    void CheckingIfMissingPArts();
    void OnGrade(bool playerCorrect, bool opponentCorrect, const std::string& rowName);
    void BlinkingPart(int index);
    void HandleResult(bool isForceWin);
    // The opponent's steering step of `dt` seconds, then its pickup test.
    void OpponentStep(float dt);
    bool Won() const { return won_; }
    bool Graded() const { return graded_; }

private:
    void InitOpponent();
    void OnAccquirePart();
    void Retarget();
    void GradeRow(int row);

    rs::Tween opponentTween_;
    bool driving_ = false;
    bool won_ = false;
    bool graded_ = false;
};
