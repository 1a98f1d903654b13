/*
 * Declares a widget whose count lives on between calls: each new grade drives curPlayerPercent
 * through playerPercentTween.
 */
#pragma once
#include "engine/content/AssetRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// The one-contestant grading widget: one mark and one running percentage.
class CanvasEvaluateStylist : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasEvaluateStylist";
    static constexpr float kCountSeconds = 0.52f;

    rs::Ref<rs::Text> playerPercentText;
    // The number last written by the count and the start of the next one; opening the screen sets
    // it back to 0.
    int curPlayerPercent = 0;
    rs::Tween playerPercentTween;
    rs::Ref<rs::GameObject> gradingAnim;
    rs::Ref<rs::UiImage> playerGradeImage;
    rs::AssetRef<rs::Image> correctSprite;
    rs::AssetRef<rs::Image> wrongSprite;

    static void describe(rs::FieldList<CanvasEvaluateStylist>& f);

    void OnOpenCanvas() override;
    void GrowEffectOnEvaluate(bool isPlayerCorrect, int playerPercent);
};
