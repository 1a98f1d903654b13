/*
 * Scales one shared button up over the unpaid item the player stands on and keeps it there on
 * screen. ShowAds raises it and records the item, update projects that item's tag into canvas
 * space each frame, and HideAds or Reset lowers it. A click asks for a rewarded video, whose
 * callback completes the item's price through MoneyRush and drops the button. triggerNum gates the
 * whole cycle.
 */
#include "game/meta/DecorAdsObject.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/meta/DecorItem.h"
#include "game/meta/DecorManager.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"

void DecorAdsObject::awake() {
    cur = rs::Ref<DecorAdsObject>(this);
    rs::Ref<DecorAdsObject> self(this);
    if (adsButton) adsButton->onClick.subscribe([self] {
        if (self) self->OnClickAds();
    });
}

void DecorAdsObject::start() {
    if (adsButtonTrans) adsButtonTrans->transform().setLocalScale(rs::Vec3(0.0f));
}

void DecorAdsObject::onDestroy() {
    // Another instance may already hold cur, so only the current holder clears it.
    if (cur.get() == this) cur.reset();
}

void DecorAdsObject::ShowAds(DecorItem& decorItem) {
    // DecorItem calls this every frame while the purse is empty; returning here keeps the grow
    // tween from restarting at zero, and keeps the first item until the button is lowered.
    if (triggerNum >= 1) return;
    triggerNum = 1;
    decorAdsTween.kill();
    if (adsButtonTrans) {
        adsButtonTrans->transform().setLocalScale(rs::Vec3(0.0f));
        decorAdsTween = engine().system<rs::TweenManager>()
                            .scale(adsButtonTrans->transform(), 1.0f, kShowSeconds)
                            .setEase(rs::Ease::Linear);
    }
    curDecorItem = rs::Ref<DecorItem>(&decorItem);
}

void DecorAdsObject::HideAds() {
    // Clamped at zero because leaving a circle calls this even if the button was not raised: 0
    // stays 0, 1 becomes 0.
    triggerNum = std::max(0, triggerNum - 1);
    if (triggerNum > 0) return;
    decorAdsTween.kill();
    if (adsButtonTrans)
        decorAdsTween = engine().system<rs::TweenManager>().scale(adsButtonTrans->transform(), 0.0f, kHideSeconds);
}

void DecorAdsObject::Reset() {
    decorAdsTween.kill();
    if (adsButtonTrans) adsButtonTrans->transform().setLocalScale(rs::Vec3(0.0f));
    triggerNum = 0;
}

void DecorAdsObject::update() {
    if (!cam && DecorManager::cur) cam = DecorManager::cur->cam;
    if (triggerNum <= 0 || !curDecorItem || !cam || !rect || !canvasRect) return;
    const rs::Vec3 world = curDecorItem->TagPosition();
    const rs::Vec3 screen = cam->worldToScreenPoint(world);
    const auto local = canvasRect->screenToLocal(rs::Vec2(screen.x, screen.y));
    // A tag off the canvas leaves the button where it last stood.
    if (!local || !canvasRect->containsScreenPoint(rs::Vec2(screen.x, screen.y))) return;
    rect->anchoredPosition = *local;
    if (rs::log::minimumLevel() <= rs::log::Level::Info) {
        std::ostringstream s;
        s << "DECOR (" << local->x << ", " << local->y << ") (" << world.x << ", " << world.y << ", " << world.z << ") ("
          << screen.x << ", " << screen.y << ")";
        rs::log::info(s.str());
    }
}

void DecorAdsObject::OnClickAds() {
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlaySound(SoundType::CLickButton);
    if (!curDecorItem) return;
    if (AnalyticsManager* analytics = AnalyticsManager::Ins.get()) analytics->ads_reward_show_decor_item();
    AdsManager* ads = AdsManager::Ins.get();
    if (!ads) return;
    rs::Ref<DecorAdsObject> self(this);
    ads->ShowRewardedAd(
        kPlacement,
        [self] {
            // The video can end after this component is gone, so the ref is tested before use.
            if (!self) return;
            if (DecorItem* item = self->curDecorItem.get()) item->MoneyRush(item->requireMoney - item->curMoney);
            self->decorAdsTween.kill();
            if (self->adsButtonTrans) self->adsButtonTrans->transform().setLocalScale(rs::Vec3(0.0f));
            self->triggerNum = 0;
        },
        nullptr);
}
