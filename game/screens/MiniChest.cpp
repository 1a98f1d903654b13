/*
 * Resets a chest whenever it is enabled and, on opening, writes the amount and runs a swell and a
 * fade side by side. Both tweens are kept as members so that the next enable can stop them.
 */
#include "game/screens/MiniChest.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace {
void setAlpha(const rs::Ref<rs::UiImage>& image, float a) {
    if (image) image->color.a = a;
}
}  // namespace

void MiniChest::onEnable() {
    // Stop the old tweens before resetting, or one still running could overwrite the scale and
    // alpha set below.
    scale_.kill();
    fade_.kill();
    IsOpened = false;
    if (chestRect) chestRect->transform().setLocalScale(rs::Vec3(1.0f));
    setAlpha(chestImage, 1.0f);
    setAlpha(chestBgImage, 1.0f);
    if (moneyText) moneyText->text.clear();
}

void MiniChest::ShowTheFuckingReward(int amount) {
    IsOpened = true;
    if (moneyText) moneyText->text = std::to_string(amount) + "$";
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    if (chestRect)
        scale_ = tweens.scale(chestRect->transform(), kOpenScale, kOpenSeconds).setEase(rs::Ease::OutSine).setLink(gameObject());
    // The callback runs on later frames, so it holds a Ref and checks it before touching the
    // images.
    rs::Ref<MiniChest> self(this);
    fade_ = tweens
                .fromTo<float>(1.0f, 0.0f, kOpenSeconds,
                               [self](float a) {
                                   if (!self) return;
                                   setAlpha(self->chestImage, a);
                                   setAlpha(self->chestBgImage, a);
                               })
                .setEase(rs::Ease::Linear)
                .setLink(gameObject());
}
