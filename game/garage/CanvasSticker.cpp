/*
 * Runs the screen where the player picks what goes on the car: nothing, a bought sticker or one
 * unlocked by a rewarded video. Garage opens it and then hands over the art through Setup; the
 * click handlers move the mark and pass a texture to putOnCar, which works on the current car.
 * OnOpenCanvas forgets the unlocks of the last visit. Close plays the slide out first and reaches
 * the base class only when the banner's tween completes.
 */
#include "game/garage/CanvasSticker.h"

#include "game/meta/CanvasFloatingCurrency.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/Variables.h"
#include "game/garage/Garage.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/core/Reach.h"

void CanvasSticker::describe(rs::FieldList<CanvasSticker>& f) {
    f.inherit<UICanvasPrime>()
        .field("bannerRect", &CanvasSticker::bannerRect)
        .field("bottomRect", &CanvasSticker::bottomRect)
        .field("rootPos", &CanvasSticker::rootPos)
        .field("tarPos", &CanvasSticker::tarPos)
        .field("bottomRootPos", &CanvasSticker::bottomRootPos)
        .field("bottomTarPos", &CanvasSticker::bottomTarPos)
        .field("moneyButtonObject", &CanvasSticker::moneyButtonObject)
        .field("adsButtonObject", &CanvasSticker::adsButtonObject)
        .field("markRect", &CanvasSticker::markRect)
        .field("buttonRect", &CanvasSticker::buttonRect)
        .field("buttons", &CanvasSticker::buttons)
        .field("moneyImage", &CanvasSticker::moneyImage)
        .field("adsImage", &CanvasSticker::adsImage)
        .field("doneButtonRect", &CanvasSticker::doneButtonRect)
        .field("nemText", &CanvasSticker::nemText);
}

namespace {
// Tweens from the present scale, so closing while the card is still shrinking turns it round
// without a jump. Without the gameplay screen or its rect the result is an empty tween.
rs::Tween scaleStickerCard(rs::TweenManager& tweens, float to, float seconds) {
    CanvasGamePlay* hud = CanvasGamePlay::cur.get();
    if (!hud || !hud->soloQRect) return {};
    rs::Ref<rs::RectTransform> ref(hud->soloQRect.get());
    // The callback holds a Ref, so a tween that outlives the rect does nothing. One number drives
    // all three axes, though only x was read.
    return tweens.fromTo<float>(ref->transform().localScale().x, to, seconds, [ref](float s) {
        if (ref) ref->transform().setLocalScale(rs::Vec3(s));
    });
}
}  // namespace

void CanvasSticker::awake() {
    rs::Ref<CanvasSticker> self(this);
    // The order here must match the order of buttons, since they are paired by index. The bound of
    // 4 keeps a longer list from reading past this array; a shorter list just leaves the last
    // handlers unused.
    void (CanvasSticker::*handlers[])() = {&CanvasSticker::OnClickNorm, &CanvasSticker::OnClickMoney,
                                           &CanvasSticker::OnClickAds, &CanvasSticker::OnClickDone};
    for (size_t i = 0; i < buttons.size() && i < 4; ++i)
        if (buttons[i]) buttons[i]->onClick.subscribe([self, h = handlers[i]] {
            if (self) (self.get()->*h)();
        });
}

// Moves rect between two anchored positions. The tween is stored in the caller's member, so the
// next slide of the same panel can cancel it and Close can hang its completion on it.
void CanvasSticker::slide(rs::Ref<rs::RectTransform> rect, rs::Vec2 from, rs::Vec2 to, float seconds, rs::Ease ease,
                          rs::Tween& into) {
    into.kill();
    if (!rect) return;
    // Set at once, so the panel does not show at its old place before the tween's first step.
    rect->anchoredPosition = from;
    into = engine()
               .system<rs::TweenManager>()
               .fromTo<rs::Vec2>(from, to, seconds, [rect](rs::Vec2 v) {
                   if (rect) rect->anchoredPosition = v;
               })
               .setEase(ease)
               .setLink(gameObject());
}

void CanvasSticker::OnOpenCanvas() {
    levelTextWasShown_ = CanvasFloatingCurrency::ShowLevelText(false);
    // The safe-area growth adds to sizeDelta, so it must run once per canvas. With an inset of 90,
    // a second opening would otherwise make the banner 180 taller instead of 90.
    if (!grown_) {
        grown_ = true;
        if (doneButtonRect && doneButtonRect->canvas())
            ExtensionMethodUltimate::SafeAreaAdaption(*doneButtonRect, *doneButtonRect->canvas());
        if (bannerRect && bannerRect->canvas())
            bannerRect->sizeDelta.y += ExtensionMethodUltimate::GetSafeAreaLength(*bannerRect->canvas());
    }
    slide(bannerRect, rootPos, tarPos, kSlideIn, rs::Ease::OutSine, bannerTween_);
    slide(bottomRect, bottomRootPos, bottomTarPos, kSlideIn, rs::Ease::OutSine, bottomTween_);
    cardTween_ = scaleStickerCard(engine().system<rs::TweenManager>(), 0.0f, kCardSeconds);
    // Unlocks end with the visit, so the next opening charges the price or asks for a video again.
    isMoney = isAds = false;
    // Killed before the text is hidden, or a fade still running from the last visit would write
    // its alpha again.
    noticeTween_.kill();
    if (nemText) {
        nemText->color.a = 0.0f;
        nemText->gameObject().setActive(false);  // its outline would show through a zero alpha
    }
    if (moneyButtonObject) moneyButtonObject->setActive(true);
    if (adsButtonObject) adsButtonObject->setActive(true);
    // Only the mark returns to the first choice; the car keeps the texture it already has until a
    // button is clicked.
    mark(0);
    if (AdsManager* ads = AdsManager::Ins.get()) ads->ShowBanner(false);
}

void CanvasSticker::Setup(const rs::Sprite& money, const rs::Sprite& ads, std::shared_ptr<rs::Texture> moneyT,
                          std::shared_ptr<rs::Texture> adsT) {
    moneySticker = money;
    adsSticker = ads;
    moneyTex = std::move(moneyT);
    adsTex = std::move(adsT);
    if (moneyImage) moneyImage->sprite = moneySticker;
    if (adsImage) adsImage->sprite = adsSticker;
}

// An index past the end of buttonRect still changes selected but leaves the mark where it is.
// Anchored positions are copied as they are, so the mark and the buttons must share a parent and
// anchors to line up.
void CanvasSticker::mark(int index) {
    selected = index;
    if (markRect && index < static_cast<int>(buttonRect.size()) && buttonRect[index])
        markRect->anchoredPosition = buttonRect[index]->anchoredPosition;
}

// A null texture means no sticker: the shape is hidden and the material's texture cleared. Without
// a car nothing happens.
void CanvasSticker::putOnCar(const std::shared_ptr<rs::Texture>& tex) {
    Car* car = Car::cur.get();
    if (!car) return;
    if (car->stickerRend) {
        car->stickerRend->setActive(tex != nullptr);
        // A shape woken by its first showing puts its plain material back: the car's goes on again.
        if (auto* r = car->stickerRend->getComponent<rs::MeshRenderer>(); r && car->stickerMat)
            r->setSharedMaterial(car->stickerMat, 0);
    }
    if (car->stickerMat) car->stickerMat->setTexture(Variables::MAIN_TEX, tex);
}

void CanvasSticker::OnClickNorm() {
    playClick();
    putOnCar(nullptr);
    mark(0);
}

// The first successful click pays; later ones in the same visit only put the sticker back on. With
// 500 money the purchase goes through; with 499, or without a DataManager, the notice shows and
// the mark and the car stay unchanged.
void CanvasSticker::OnClickMoney() {
    playClick();
    if (!isMoney) {
        DataManager* dm = DataManager::ins.get();
        if (!dm || dm->gameData.money < kPrice) {
            notEnoughMoney();
            return;
        }
        dm->AddMoney(-kPrice, false);
        isMoney = true;
        if (moneyButtonObject) moneyButtonObject->setActive(false);
    }
    mark(1);
    putOnCar(moneyTex);
}

void CanvasSticker::OnClickAds() {
    playClick();
    // Already unlocked in this visit, so the sticker goes on without another video.
    if (isAds) {
        mark(2);
        putOnCar(adsTex);
        return;
    }
    // Sent before the AdsManager is looked up, so it counts requests for a video, not videos that
    // were watched.
    if (AnalyticsManager* a = AnalyticsManager::Ins.get()) a->ads_reward_show_sticker();
    AdsManager* ads = AdsManager::Ins.get();
    if (!ads) return;
    rs::Ref<CanvasSticker> self(this);
    // The unlock happens only in the reward callback, which may come after this canvas is gone,
    // hence the Ref. The second callback is empty, so that outcome leaves the choice as it was.
    ads->ShowRewardedAd(kAdPlacement, [self] {
        if (!self) return;
        self->isAds = true;
        if (self->adsButtonObject) self->adsButtonObject->setActive(false);
        self->mark(2);
        self->putOnCar(self->adsTex);
    }, [] {});
}

void CanvasSticker::OnClickDone() {
    playClick();
    // The garage closes this screen itself, along with flying the camera back, so Close is not
    // called here.
    if (Garage* g = Garage::cur.get()) g->ExitGarage();
}

void CanvasSticker::notEnoughMoney() {
    if (!nemText) return;
    noticeTween_.kill();
    nemText->gameObject().setActive(true);
    rs::Ref<rs::Text> text(nemText.get());
    auto& tweens = engine().system<rs::TweenManager>();
    // Starting at the current alpha lets a repeated click brighten a fading notice instead of
    // blinking it. A full run takes 0.28 s in, 1.5 s hold and 0.36 s out, 2.14 s in all.
    const float from = text->color.a;
    rs::Ref<CanvasSticker> self(this);
    noticeTween_ = tweens.fromTo<float>(from, 1.0f, kNoticeIn, [text](float a) {
                             if (text) text->color.a = a;
                         })
                       .setEase(rs::Ease::OutSine)
                       .setLink(gameObject())
                       .onComplete([self, text] {
                           if (!self) return;
                           // Stored over the finished fade-in, so another click or a reopening can
                           // also kill the hold and the fade-out.
                           self->noticeTween_ = self->engine()
                                                    .system<rs::TweenManager>()
                                                    .fromTo<float>(1.0f, 0.0f, kNoticeOut, [text](float a) {
                                                        if (text) text->color.a = a;
                                                    })
                                                    .setEase(rs::Ease::Linear)
                                                    .setDelay(kNoticeHold)
                                                    .setLink(self->gameObject())
                                                    .onComplete([text] {
                                                        if (text) text->gameObject().setActive(false);
                                                    });
                       });
}

void CanvasSticker::Close() {
    // Without a banner there is no tween whose completion could finish the closing, so the base
    // class closes at once.
    if (!bannerRect || !gameObject().activeInHierarchy()) {
        UICanvasPrime::Close();
        return;
    }
    // Both panels leave from where they are now, so closing during the slide in does not make them
    // jump.
    slide(bottomRect, bottomRect ? bottomRect->anchoredPosition : bottomRootPos, bottomRootPos, kSlideOut, rs::Ease::Linear, bottomTween_);
    slide(bannerRect, bannerRect->anchoredPosition, rootPos, kSlideOut, rs::Ease::Linear, bannerTween_);
    rs::Ref<CanvasSticker> self(this);
    bannerTween_.onComplete([self] {
        // The qualified call matters: a plain Close would be virtual and start the slide out
        // again.
        if (self) self->UICanvasPrime::Close();
    });
}

void CanvasSticker::OnCloseCanvas() {
    if (levelTextWasShown_) CanvasFloatingCurrency::ShowLevelText(true);
    cardTween_ = scaleStickerCard(engine().system<rs::TweenManager>(), 1.0f, kCardSeconds);
}
