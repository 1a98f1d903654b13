/*
 * Shows one contestant's grade: a mark, a pop of the grading object and a percentage that counts
 * up to its new value. Opening the screen sets the count to 0, and each GrowEffectOnEvaluate call
 * continues from wherever curPlayerPercent stands.
 */
#include "game/screens/CanvasEvaluateStylist.h"

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

void CanvasEvaluateStylist::describe(rs::FieldList<CanvasEvaluateStylist>& f) {
    f.inherit<UICanvasPrime>()
        .field("playerPercentText", &CanvasEvaluateStylist::playerPercentText)
        .field("gradingAnim", &CanvasEvaluateStylist::gradingAnim)
        .field("playerGradeImage", &CanvasEvaluateStylist::playerGradeImage)
        .field("correctSprite", &CanvasEvaluateStylist::correctSprite)
        .field("wrongSprite", &CanvasEvaluateStylist::wrongSprite);
}

void CanvasEvaluateStylist::OnOpenCanvas() {
    // Stopped before the reset, as a live count would overwrite the 0 on its next step.
    playerPercentTween.kill();
    curPlayerPercent = 0;
    if (playerPercentText) playerPercentText->text = "0%";
}

void CanvasEvaluateStylist::GrowEffectOnEvaluate(bool isPlayerCorrect, int playerPercent) {
    // Killing the count leaves curPlayerPercent at the last number shown, so a count cut off at 35
    // resumes from 35.
    playerPercentTween.kill();
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<CanvasEvaluateStylist> self(this);
    playerPercentTween = tweens
                             .fromTo<float>(static_cast<float>(curPlayerPercent), static_cast<float>(playerPercent),
                                            kCountSeconds,
                                            [self](float v) {
                                                if (!self) return;
                                                // Rounds to the nearest whole number: 59.5 becomes
                                                // 60, while 59.4 stays 59.
                                                self->curPlayerPercent = static_cast<int>(v + 0.5f);
                                                if (self->playerPercentText)
                                                    self->playerPercentText->text = std::to_string(self->curPlayerPercent) + "%";
                                            })
                             .setEase(rs::Ease::OutSine)
                             .setLink(gameObject());
    if (playerGradeImage) {
        playerGradeImage->setSprite(isPlayerCorrect ? correctSprite.get() : wrongSprite.get());
        playerGradeImage->color.a = 1.0f;
    }
    if (gradingAnim) {
        tweens.kill(*gradingAnim);
        // Back to full size, so that an interrupted punch does not distort the next one.
        gradingAnim->transform().setLocalScale(rs::Vec3(1));
        tweens.punch(gradingAnim->transform(), rs::TransformProperty::Scale, rs::Vec3(0.18f), 0.42).setLink(*gradingAnim);
    }
}
