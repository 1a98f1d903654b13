/*
 * Takes money from the purse while the character stands in a floor circle, and swaps the circle
 * for a piece of furniture once the price is met. DecorTrigger::update calls OnTriggerMoney, which
 * sizes one frame's payment; MoneyRush moves it from the purse to the item, and CheckCircle
 * decides whether the item is now unlocked. Initialize has to come first, because the later steps
 * build on the paid sum it loads. OnUnlockWithAds completes the item without touching the purse.
 */
#include "game/core/Reach.h"
#include "game/meta/DecorItem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/Variables.h"
#include "game/meta/DecorAdsObject.h"
#include "game/meta/DecorManager.h"
#include "game/track/BlockText.h"

void DecorItem::describe(rs::FieldList<DecorItem>& f) {
    f.field("decorType", &DecorItem::decorType)
        .field("requireMoney", &DecorItem::requireMoney)
        .field("circleRend", &DecorItem::circleRend)
        .field("circleObject", &DecorItem::circleObject)
        .field("decorTagTrans", &DecorItem::decorTagTrans)
        .field("decorModelTrans", &DecorItem::decorModelTrans)
        .field("moneyText", &DecorItem::moneyText)
        .field("childDecorInChainObject", &DecorItem::childDecorInChainObject)
        .field("popEffect", &DecorItem::popEffect);
}

void DecorItem::Initialize() {
    const GameData* d = savedData();
    const auto index = static_cast<size_t>(decorType);
    curMoney = d && index < d->decorMoneyFillerState.size() ? d->decorMoneyFillerState[index] : 0;
    // Set before CheckCircle, which reads it to show an item paid in an earlier session without
    // the pop, the sound and the sparkles.
    isUnlockOnStart = curMoney >= requireMoney;
    CheckCircle();
}

void DecorItem::CheckCircle() {
    // Unlocking is one-way: later calls stop here, so the pop and its sound play once.
    if (isUnlock) return;
    isUnlock = curMoney >= requireMoney;
    if (!isUnlock) {
        if (childDecorInChainObject) childDecorInChainObject->setActive(false);
        if (circleObject) circleObject->setActive(true);
        if (decorModelTrans) decorModelTrans->transform().setLocalScale(rs::Vec3(0.0f));
        SetCircleFill();
        return;
    }
    if (childDecorInChainObject) childDecorInChainObject->setActive(true);
    if (circleObject) circleObject->setActive(false);
    if (isUnlockOnStart) {
        if (decorModelTrans) decorModelTrans->transform().setLocalScale(rs::Vec3(1.0f));
        if (decorTagTrans) decorTagTrans->transform().setLocalScale(rs::Vec3(0.0f));
        return;
    }
    const DecorManager* house = DecorManager::cur.get();
    if (decorModelTrans) {
        // A tween still running on the same scale would fight the new one, so it is killed first.
        pop_.kill();
        pop_ = house ? ExtensionMethodUltimate::Popup(decorModelTrans->transform(), kPopupSeconds, 1.0f, house->popupCurve)
                     : ExtensionMethodUltimate::Popup(decorModelTrans->transform(), kPopupSeconds, 1.0f);
    }
    if (decorTagTrans) {
        shrink_.kill();
        shrink_ = engine().system<rs::TweenManager>().scale(decorTagTrans->transform(), 0.0f, kTagShrinkSeconds).setEase(rs::Ease::Linear);
    }
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlaySound(SoundType::UnlockFurniture);
    if (popEffect) {
        popEffect->setActive(true);
        // The delayed call holds its own reference to the effect rather than to this item, and
        // tests it again when the time is up.
        rs::Ref<rs::GameObject> effect = popEffect;
        engine().scheduler().after(gameObject(), kPopEffectSeconds, [effect] {
            if (effect) effect->setActive(false);
        });
    }
}

void DecorItem::SetCircleFill() {
    if (!circleMAt && circleRend)
        if (rs::MeshRenderer* mesh = circleRend->meshRenderer()) circleMAt = mesh->material();
    // The arc shows what is still owed: 25 paid of 100 gives 0.25 and an arc of 270 degrees. A
    // price of zero counts as fully paid, which also avoids dividing by zero.
    const float paid = requireMoney > 0 ? static_cast<float>(curMoney) / static_cast<float>(requireMoney) : 1.0f;
    if (circleMAt) circleMAt->setFloat(ARC, (1.0f - paid) * 360.0f);
    if (moneyText) moneyText->SetText(std::to_string(requireMoney - curMoney) + DOLLAR);
}

// Books the whole value first, then hands back what exceeds the price. With 95 of 100 paid and a
// value of 10, the purse loses 10 and regains 5, and curMoney is cut from 105 to 100 before the
// text is redrawn, so it never shows a negative rest.
void DecorItem::MoneyRush(int value) {
    DataManager* dm = DataManager::ins.get();
    curMoney += value;
    if (dm) dm->AddMoney(-value, false);
    if (curMoney >= requireMoney) {
        if (dm) dm->AddMoney(curMoney - requireMoney, false);
        curMoney = requireMoney;
        CheckCircle();
    }
    SetCircleFill();
    if (GameData* d = savedData()) {
        const auto index = static_cast<size_t>(decorType);
        if (d->decorMoneyFillerState.size() <= index) d->decorMoneyFillerState.resize(kDecorTypeCount, 0);
        d->decorMoneyFillerState[index] = curMoney;
    }
}

bool DecorItem::OnTriggerMoney() {
    if (isUnlock) return false;
    rs::log::info("MONNNNN");
    const int money = savedData() ? savedData()->money : 0;
    if (money <= 0) {
        if (DecorAdsObject* ads = DecorAdsObject::cur.get()) ads->ShowAds(*this);
        return false;
    }
    const float rush = DecorManager::cur ? DecorManager::cur->MoneyRushSecond() : 1.0f;
    // Spreads the full price over rush seconds whatever the frame rate: a price of 1000 over 2
    // seconds at 60 frames a second gives 8.33, rounded to 8. The lower bound on rush prevents a
    // division by zero.
    const double share = engine().time().deltaTime * requireMoney / std::max(rush, 1e-3f);
    // Capped by the purse, not by what the item still needs; MoneyRush returns the excess.
    const int amount = static_cast<int>(std::min<long long>(rs::roundHalfEvenToInt(share), money));
    MoneyRush(amount);
    if (DecorManager* house = DecorManager::cur.get()) house->FlyCoin(*this);
    return true;
}

// Charges the purse for the rest, unlike OnUnlockWithAds.
void DecorItem::InstaUnlock() { MoneyRush(requireMoney - curMoney); }

void DecorItem::OnUnlockWithAds() {
    curMoney = requireMoney;
    CheckCircle();
    SetCircleFill();
    if (GameData* d = savedData()) {
        const auto index = static_cast<size_t>(decorType);
        if (index < d->decorMoneyFillerState.size()) d->decorMoneyFillerState[index] = curMoney;
    }
}

rs::Vec3 DecorItem::TagPosition() const {
    return decorTagTrans ? decorTagTrans->transform().position() : transform().position();
}

// --- The circle's trigger --------------------------------------------------------------------

void DecorTrigger::awake() {
    // A collider already on the object is kept with its own radius; the radius field counts only
    // for one made here.
    if (gameObject().getComponent<rs::SphereCollider>()) return;
    auto& sphere = gameObject().addComponent<rs::SphereCollider>();
    sphere.radius = radius;
    sphere.isTrigger = true;
}

void DecorTrigger::onTriggerEnter(rs::Component& other) {
    if (!other.gameObject().compareTag(Variables::TAG_HUMAN_DECOR)) return;
    isHumanStay = true;
    // Each entry starts the wait afresh, so walking through a circle costs nothing.
    timeToSteal = engine().time().time + kStealDelay;
}

void DecorTrigger::onTriggerExit(rs::Component& other) {
    if (!other.gameObject().compareTag(Variables::TAG_HUMAN_DECOR)) return;
    isHumanStay = false;
    if (DecorAdsObject* ads = DecorAdsObject::cur.get()) ads->HideAds();
}

void DecorTrigger::update() {
    const double now = engine().time().time;
    if (!isHumanStay || !decorItem || now <= timeToSteal) return;
    // The payment stands first in the condition so that it runs every frame; with the time test
    // first, paying would slow to the pace of the vibration. timePoint is static, so all circles
    // share one limit of a pulse per 0.08 seconds.
    if (decorItem->OnTriggerMoney() && now > timePoint) {
        timePoint = now + delayVibrate;
        if (AudioManager* audio = AudioManager::ins.get()) audio->MakeVibrate(rs::HapticKind::MediumImpact);
    }
}
