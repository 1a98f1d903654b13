/*
 * Declares the rating prompt's references and timings; the stars and their buttons are matched by
 * position, and the open state is static so that others can wait on it without holding the screen.
 */
#pragma once
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// Asks once for a star rating: four or five stars lead to the in-app review, fewer only thank.
class CanvasRating : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasRating";
    static constexpr float kNoThanksDelay = 3.0f;
    static constexpr float kNoThanksFade = 0.46f;
    static constexpr float kThanksAfterLowStars = 0.7862f;
    // Counted from the tap, not from the thanks, so it has to stay above kThanksAfterLowStars.
    static constexpr float kCloseAfterLowStars = 1.82f;
    static constexpr float kCloseAfterReview = 1.02f;
    // A zero-based index: 3 and 4 are the fourth and fifth stars.
    static constexpr int kFirstReviewStar = 3;

    inline static bool IsOpen = false;

    std::vector<rs::Ref<rs::UiImage>> starImages;
    std::vector<rs::Ref<rs::Button>> starButtons;  // same order
    rs::AssetRef<rs::Image> onSprite;
    rs::AssetRef<rs::Image> offSprite;
    rs::Ref<rs::CanvasGroup> starCg;
    rs::Ref<rs::GameObject> starPanel;
    rs::Ref<rs::GameObject> thanikyouPanel;
    rs::Ref<rs::Button> noThankButton;
    // A text, whatever its name says; the alpha of its colour carries the fade.
    rs::Ref<rs::Text> noThanksButtonImage;

    static void describe(rs::FieldList<CanvasRating>& f);

    void awake() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;

    void SetStar(int index);
    void OnClickStar(int index);

private:
    void ShowThanks();
    rs::Tween fade_;
};
