/*
 * Runs the star prompt from opening to closing. Opening clears the stars and keeps the dismiss
 * button hidden for a while; a star tap locks the stars and then takes one of two timed routes,
 * both ending in Close. The static IsOpen flag spans that time, and the victory screen polls it
 * before it goes on, so a route that did not close would hold that screen back.
 */
#include "game/screens/CanvasRating.h"

#include "engine/tween/TweenManager.h"
#include "game/core/GrandManager.h"
#include "game/core/Timer.h"

void CanvasRating::describe(rs::FieldList<CanvasRating>& f) {
    f.inherit<UICanvasPrime>()
        .field("starImages", &CanvasRating::starImages)
        .field("starButtons", &CanvasRating::starButtons)
        .field("onSprite", &CanvasRating::onSprite)
        .field("offSprite", &CanvasRating::offSprite)
        .field("starCg", &CanvasRating::starCg)
        .field("starPanel", &CanvasRating::starPanel)
        .field("thanikyouPanel", &CanvasRating::thanikyouPanel)
        .field("noThankButton", &CanvasRating::noThankButton)
        .field("noThanksButtonImage", &CanvasRating::noThanksButtonImage);
}

void CanvasRating::awake() {
    rs::Ref<CanvasRating> self(this);
    // The index is copied into each handler and counts from zero, so the fourth star reports 3.
    for (size_t i = 0; i < starButtons.size(); ++i)
        if (starButtons[i]) starButtons[i]->onClick.subscribe([self, i] {
            if (self) self->OnClickStar(static_cast<int>(i));
        });
    if (noThankButton) noThankButton->onClick.subscribe([self] {
        if (self) self->Close();
    });
}

void CanvasRating::OnOpenCanvas() {
    IsOpen = true;
    if (starCg) starCg->interactable = true;
    // No image index is as low as -1, so all stars start with the off sprite.
    SetStar(-1);
    if (starPanel) starPanel->setActive(true);
    if (thanikyouPanel) thanikyouPanel->setActive(false);
    // Switched off as well as made transparent, because an invisible button could still take a
    // click.
    if (noThankButton) noThankButton->interactable = false;
    if (noThanksButtonImage) noThanksButtonImage->color.a = 0.0f;
    rs::Ref<CanvasRating> self(this);
    engine().scheduler().after(gameObject(), kNoThanksDelay, [self] {
        if (!self) return;
        // Clickable from this moment, while the label is still fading in.
        if (self->noThankButton) self->noThankButton->interactable = true;
        if (!self->noThanksButtonImage) return;
        self->fade_ = self->engine()
                          .system<rs::TweenManager>()
                          .fromTo<float>(0.0f, 1.0f, kNoThanksFade,
                                         [self](float a) {
                                             if (self && self->noThanksButtonImage) self->noThanksButtonImage->color.a = a;
                                         })
                          .setEase(rs::Ease::Linear)
                          .setLink(self->gameObject());
    });
}

void CanvasRating::OnCloseCanvas() { IsOpen = false; }

// Lights the stars up to and including index: 2 lights the first three and turns the rest off. The
// loop counter is cast to int because an unsigned comparison would turn -1 into a huge number and
// light them all.
void CanvasRating::SetStar(int index) {
    for (size_t i = 0; i < starImages.size(); ++i)
        if (starImages[i]) starImages[i]->setSprite(static_cast<int>(i) <= index ? onSprite.get() : offSprite.get());
}

void CanvasRating::ShowThanks() {
    if (starPanel) starPanel->setActive(false);
    if (thanikyouPanel) thanikyouPanel->setActive(true);
}

void CanvasRating::OnClickStar(int index) {
    SetStar(index);
    // Locks the stars after the first tap, so a second one cannot start another set of timers. The
    // next opening unlocks them.
    if (starCg) starCg->interactable = false;
    rs::Ref<CanvasRating> self(this);
    if (index >= kFirstReviewStar) {
        GrandManager* flow = GrandManager::ins.get();
        if (flow) flow->CallReview();
        rs::Ref<GrandManager> watched(flow);
        // A missing GrandManager counts as a finished review, so the thanks and the closing still
        // follow.
        engine().scheduler().when(
            gameObject(), [watched] { return !watched || !watched->isReviewing; },
            [self] {
                if (!self) return;
                self->ShowThanks();
                self->engine().scheduler().after(self->gameObject(), kCloseAfterReview, [self] {
                    if (self) self->Close();
                });
            });
        return;
    }
    // Both timers start at the tap: the thanks appear after 0.7862 seconds and the screen closes
    // at 1.82, which leaves them up for about one second.
    engine().scheduler().after(gameObject(), kThanksAfterLowStars, [self] {
        if (self) self->ShowThanks();
    });
    engine().scheduler().after(gameObject(), kCloseAfterLowStars, [self] {
        if (self) self->Close();
    });
}
