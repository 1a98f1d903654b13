/*
 * Declares the in-level overlay as scene references, start and target positions, and the tweens
 * that move things between them. The survival and solo-queue cards have parallel groups of fields
 * and share IntoCard, which receives the card's own tweening method as a member pointer. The
 * countdown label and the steering hand keep separate state and separate tween handles, so
 * stopping one does not stop the other.
 */
#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// The screen over the road during a level: the car value, the idle-advertisement countdown, the
// intro cards of survival and solo-queue levels and the first-launch steering tutorial.
class CanvasGamePlay : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasGamePlay";
    static constexpr const char* DOLLAR = "$";
    static constexpr const char* NOFF = "Ads in ";
    static constexpr float kCountDownShownBelow = 5.1f;
    static constexpr float kAdAfter = -0.1f;
    // One slot for the whole class; inline lets the header define it without a matching definition
    // in a source file.
    inline static rs::Ref<CanvasGamePlay> cur;

    rs::Ref<rs::RectTransform> canvasRect;
    bool isCarValueAvailable = true;

    rs::Ref<rs::GameObject> survivalObject;
    rs::Ref<rs::RectTransform> survivalRect;
    rs::Ref<rs::RectTransform> bigPicRect;
    rs::Ref<rs::CanvasGroup> bigPicCanvasGroup;
    rs::Ref<rs::UiImage> smallPicImage;
    rs::Vec2 survivalRootPos{0, 0};
    rs::Vec2 survivalTarPos{0, 0};

    // Mirrors the survival group, except that the small picture is reached through its CanvasGroup
    // and both pictures also expose an icon image.
    rs::Ref<rs::GameObject> soloQObject;
    rs::Ref<rs::RectTransform> soloQRect;
    rs::Ref<rs::RectTransform> bigPicSoloQRect;
    rs::Ref<rs::CanvasGroup> bigPicSoloQCanvasGroup;
    rs::Ref<rs::CanvasGroup> smallPicSoloQCanvasGroup;
    rs::Vec2 soloQRootPos{0, 0};
    rs::Vec2 soloQTarPos{0, 0};
    rs::Ref<rs::UiImage> bigPicSoloQIconImage;
    rs::Ref<rs::UiImage> smallPicSoloQIconImage;

    rs::Ref<rs::RectTransform> topRect;
    rs::Ref<rs::RectTransform> noffRect;
    rs::Ref<rs::Text> noffText;
    double noffTimer = 0;
    rs::Vec2 noffShowPos{0, 0};
    rs::Vec2 noffHidePos{0, 0};
    // Kept apart from isNoffShowing, so the countdown can run while its label is still hidden.
    bool isNoffCounting = false;
    bool isNoffShowing = false;
    rs::Tween noffTween;

    rs::Ref<rs::RectTransform> handRect;
    rs::Vec2 handRootPos{0, 0};
    rs::Vec2 handTarPos{0, 0};
    rs::Tween handTween;
    rs::Ref<rs::GameObject> tutObject;

    static void describe(rs::FieldList<CanvasGamePlay>& f);

    void awake() override;
    void start() override;
    void update() override;
    void OnOpenCanvas() override;
    void onDestroy() override;

    void EnableCarValue(bool isOn);
    static void AddCarValue(int value);
    static void CountingStar(bool isCount);
    void IntoSurvival();
    void IntoSoloQ();
    void OffSurvival();
    void OffSoloQ();
    void TurnOnTut();

    void SetupSurvival();
    void SetupSoloQ();
    void TweeningSurvival(float per);
    void TweeningSoloQ(float per);
    void ShowNoff(bool isShow);
    void UpdateNoffText(int second);
    void NOffCountDown();
    static void NoffIncreaseOInTap();

    // The touch input's first-click action; without one wired, the next press the engine reports.
    static void AssignFirstClick(std::function<void()> action);

private:
    // Pops a card in, waits for a press, resumes the run and shrinks it into the corner.
    void IntoCard(rs::RectTransform* rect, void (CanvasGamePlay::*tweening)(float));
    // Static and fed through its arguments, so it touches no card field by itself. The caller must
    // pass a rect, bigPic and bigGroup that belong to the same card.
    static void Tweening(float per, float cornerScale, const rs::Vec2& rootPos, const rs::Vec2& tarPos,
                         rs::RectTransform* rect, rs::RectTransform* bigPic, rs::CanvasGroup* bigGroup);
    double now() const;

    // One handle for both cards, so it can follow one card animation at a time.
    rs::Tween cardTween_;
};
