#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// The screen over the podium of a building duel: the target build, the two contestants, and for
// each graded row its name, a tick or a cross for each car and both running percentages. A win
// fades the grading out and pops the caption; a loss slides in the banner that offers a rewarded
// video to win anyway, or a retry.
class CanvasEvaluateSolo : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasEvaluateSolo";
    static constexpr const char* PERCENT = "%";
    static constexpr const char* ZERO_PERCENT = "0%";
    static constexpr float kCountDelay = 0.34f;
    static constexpr float kCountSeconds = 0.52f;
    static constexpr float kFadeSeconds = 0.28f;
    static constexpr float kWinCaptionDelay = 1.24f;
    static constexpr float kWinCaptionSeconds = 0.42f;
    static constexpr float kBannerInSeconds = 0.72f;
    static constexpr float kBannerOutSeconds = 0.42f;
    static constexpr float kAfterAdCount = 0.42f;
    static constexpr int kAdBonus = 20;

    inline static bool IsAdsWatched = false;

    rs::Ref<rs::Text> playerPercentText;
    rs::Ref<rs::Text> opponentPercentText;
    rs::Ref<rs::Text> opponentNAmeText;
    std::vector<std::string> opponentNames{"Mila", "Ronan", "Tessa", "Bruno", "Kiki"};
    rs::Ref<rs::Text> partTypeText;
    int curPlayerPercent = 0;
    int curOpponentPercent = 0;
    rs::Tween playerPercentTween;
    rs::Tween opponentPercentTween;
    rs::Ref<rs::RectTransform> ruinTheCarBannerRect;
    float bannerOffsetYAxis = -1400.0f;
    rs::Ref<rs::CanvasGroup> bannerCanvasGroup;
    rs::Ref<rs::GameObject> gradingAnim;
    rs::Ref<rs::UiImage> playerGradeImage;
    rs::Ref<rs::UiImage> opponentGradeImage;
    rs::AssetRef<rs::Image> correctSprite;
    rs::AssetRef<rs::Image> wrongSprite;
    rs::Ref<rs::UiImage> targetImage;
    rs::Ref<rs::RectTransform> winTextRect;
    rs::Ref<rs::CanvasGroup> stuffCanvasGroup;
    rs::Ref<rs::Button> adsButton;
    rs::Ref<rs::Button> tryAgainButton;
    // One line per graded row (name, the player's mark, the opponent's mark), filled in order.
    std::vector<rs::Ref<rs::GameObject>> rowSlots;

    static void describe(rs::FieldList<CanvasEvaluateSolo>& f);

    void awake() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;

    void GrowEffectOnEvaluate(bool isPlayerCorrect, bool isOpponentCorrect, int playerPercent, int opponentPercent,
                              const std::string& partType);
    void ShowWin();
    void ShowRuinBanner();
    void OnCLickAdsToRuin();
    void OnClickTryAgain();

    // The percentages after the video: the player's plus 20 up to 100, the opponent's that less
    // `k` (drawn from 5 to 9), but 1 when that would fall below 2.
    static std::pair<int, int> PercentsAfterAd(int playerPercent, int k);
    const std::string& OpponentName() const { return opponentName_; }
    int GradedRows() const { return gradedRows_; }

private:
    void countTo(int player, int opponent, rs::Ease opponentEase, std::function<void()> onPlayerDone);
    void moveBanner(float y, float seconds, rs::Ease ease);
    void setButtons(bool interactable);
    void fillRow(bool isPlayerCorrect, bool isOpponentCorrect, const std::string& partType);

    std::string opponentName_;
    int gradedRows_ = 0;
    rs::Tween bannerTween_;
    rs::Tween fadeTween_;
    rs::Tween captionTween_;
};
