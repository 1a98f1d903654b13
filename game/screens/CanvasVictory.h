#pragma once
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/ImageByName.h"
#include "game/core/UICanvasPrime.h"
#include "game/screens/UiConfetti.h"

// The screen every won level ends on. It counts the level once, then offers the reward plainly or
// multiplied by a swinging meter for a rewarded video; with 3 keys or more the key chests come
// first. After the reward it shows the character unlock progress (every third win unlocks the
// next character) and reloads into the next level.
class CanvasVictory : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasVictory";
    static constexpr const char* REVIEW_KEY = "REVIEW LALALA";
    static constexpr int kReviewStored = 2710;
    static constexpr int kChestKeys = 3;
    static constexpr int kWinsPerCharacter = 3;
    static constexpr float kReviewExtraWait = 1.12f;
    static constexpr float kSwingSeconds = 0.92f;
    static constexpr float kNextLabelFade = 0.72f;
    static constexpr float kAfterPlainReward = 1.0f;
    static constexpr float kAfterAdReward = 1.42f;
    static constexpr float kReloadDelay = 0.42f;
    static constexpr float kFillSeconds = 1.36f;
    static constexpr float kButtonsAfterFill = 1.42f;
    static constexpr float kButtonsFade = 0.42f;
    static constexpr float kOkayAfterButtons = 3.0f;
    static constexpr float kPercentBonus = 0.17f;

    int reward = 100;
    int Reward() const { return reward; }

    rs::Ref<rs::RectTransform> pointerRect;
    float maxAngle = 70;
    std::vector<float> pointerAngle;
    std::vector<float> pointerMultiples;
    int curIndex = -1;
    rs::Tween handTween;
    rs::Ref<rs::Text> rewardText;
    rs::Ref<rs::Text> nextText;
    rs::Ref<rs::Text> bigRewardText;  // the "+N$" over the panel
    rs::Ref<rs::GameObject> nextButtonObject;
    float nextButtonDelaySecond = 2.0f;
    rs::Ref<rs::Button> adsButton;
    rs::Ref<rs::Button> nothanksButton;
    rs::Ref<rs::GameObject> panelObject;
    rs::Ref<rs::GameObject> victoryTextObject;
    rs::Ref<UiConfetti> confetti;

    rs::Ref<rs::GameObject> charPercentObject;
    rs::Ref<rs::GameObject> charPercentButtonObject;
    rs::Ref<rs::CanvasGroup> charPercentButtonCanvasGroup;
    rs::Ref<rs::CanvasGroup> okayButtonCanvasGroup;
    rs::Ref<rs::UiImage> charImage;  // the silhouette; its fill shows the progress
    rs::Ref<rs::GameObject> charImageObject;
    rs::Ref<rs::UiImage> charModelImage;  // shows the model stage's picture in the celebration
    std::vector<ImageByName> charSpriteList;  // by HumanType; only the one shown is drawn
    rs::Ref<rs::Text> charUnlockPercentText;
    rs::Ref<rs::GameObject> charLockButtonObject;
    rs::Ref<rs::GameObject> charUnlockButtonObject;
    rs::Ref<rs::GameObject> charLockTopBannerObject;
    rs::Ref<rs::GameObject> charUnlockTopBannerObject;
    rs::Ref<rs::RectTransform> topLockRect;
    rs::Ref<rs::RectTransform> topUnlockRect;
    rs::Ref<rs::Button> plusTwentyButton;
    rs::Ref<rs::Button> getCharButton;
    rs::Ref<rs::Button> okayButton;
    bool isJustDoneCharacter = false;

    static void describe(rs::FieldList<CanvasVictory>& f);

    void awake() override;
    // The gate: a rating prompt on the level numbered 1 and an interstitial come first.
    void Open() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;

    void OnCLickNextButton();
    void OnCLickReward();
    void OnClickPlusTwentyPercent();
    void OnCLickGetChar();
    void OnClickNotahnks();
    void ShowCharacterPercent();
    void ShowBottomPostChest();
    void EnableVictoryBanner(bool isOn);

    // The meter's sector under the pointer at a local angle in degrees.
    int GetPointerIndex(float angle) const;
    float PointerAngle() const;
    // What the multiplied reward pays in the sector: the product, halves to even.
    int MultipliedReward(int sector) const;
    // The silhouette's fill value and the label's percent while the progress runs.
    float CharFill() const { return charFill_; }

    // Unlocks the character being earned and puts it into use.
    static void AfterIncrease();

private:
    void OpenNow();
    void SetRewardButtons(bool interactable);
    void StartMeter();
    void OnMeterStep(float angle);
    void SetCharFill(float value);
    void UnlockCongrats();
    void Reload();

    float charFill_ = 0;
    rs::Tween nextFade_;
    rs::Tween fillTween_;
    std::shared_ptr<const rs::Image> modelPicture_;  // what charModelImage shows, kept until the screen closes
};
