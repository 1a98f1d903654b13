/*
 * Runs the shield pickup from the road to the car, and a small spawner for the bubble effect.
 * Contact with the car leads to Trigger, which asks for a rewarded video; the success callback
 * calls ShieldMe, which attaches the shield and raises the static IsShield that other track
 * objects read. `isTrigger` covers the wait for the video and `isActive` the time after it, and
 * either one blocks a new request. SpawnShield shares none of this state and only creates and
 * later destroys an effect object.
 */
#include "game/track/Shield.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/content/ContentError.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "game/car/Car.h"
#include "game/core/GameContent.h"
#include "game/runner/PlayerCon.h"
#include "game/services/AdsManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/track/PickupRules.h"

// --- Shield ----------------------------------------------------------------------------------

void Shield::describe(rs::FieldList<Shield>& f) {
    f.field("parentObject", &Shield::parentObject)
        .field("showcaseScale", &Shield::showcaseScale)
        .field("originScale", &Shield::originScale)
        .field("triggerCenter", &Shield::triggerCenter)
        .field("triggerSize", &Shield::triggerSize);
}

void Shield::awake() {
    // The flag is static and outlives the object, so a shield won earlier must not protect the car
    // when a new one awakes.
    IsShield = false;
    PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize);
}

void Shield::start() { transform().setLocalScale(rs::Vec3(showcaseScale)); }

void Shield::onTriggerEnter(rs::Component& other) {
    if (PickupRules::IsCar(other)) Trigger();
}

void Shield::Trigger() {
    if (isTrigger || isActive) return;
    isTrigger = true;
    if (AnalyticsManager::Ins) AnalyticsManager::Ins->ads_reward_show_shield();
    rs::Ref<Shield> self(this);
    // Used for both outcomes of the video. It holds a reference that is tested first, since the
    // shield may be destroyed while the video plays.
    auto answered = [self] {
        if (self) self->isTrigger = false;
    };
    // With no ads manager the request ends at once without a reward, and the shield can be
    // triggered again.
    if (!AdsManager::Ins) return answered();
    AdsManager::Ins->ShowRewardedAd(
        kPlacement,
        [self, answered] {
            answered();
            if (self) self->ShieldMe();
        },
        answered);
}

void Shield::ShieldMe() {
    isActive = true;
    transform().setLocalScale(rs::Vec3(originScale));
    // On the car it would keep meeting the car's own collider.
    if (rs::Collider* c = gameObject().getComponent<rs::Collider>()) c->setEnabled(false);
    if (Car* car = Car::cur.get()) {
        // The local position is relative to the parent, so it can be set only after the shield
        // hangs on the car.
        transform().setParent(&car->transform(), true);
        transform().setLocalPosition(kOnCarPosition);
    }
    // Done after the move to the car, so that a shield that was a child of this object is not
    // hidden along with it.
    if (parentObject) parentObject->setActive(false);
    gameObject().setActive(true);
    IsShield = true;
}

void Shield::update() {
    // Only the visible shield goes at the end run; IsShield keeps its value.
    if (isActive && PlayerCon::ins && PlayerCon::ins->IsEndRunning) gameObject().setActive(false);
}

// --- SpawnShield -------------------------------------------------------------------------------

void SpawnShield::describe(rs::FieldList<SpawnShield>& f) {
    f.field("delayToDestroy", &SpawnShield::delayToDestroy)
        .field("shieldVFX", &SpawnShield::shieldVFX, rs::templateName)
        .field("shieldOffset", &SpawnShield::shieldOffset);
}

void SpawnShield::update() {
    if (!engine().system<rs::Input>().keyPressedThisFrame(rs::Key::Space)) return;
    GameContent* content = engine().findSystem<GameContent>();
    if (!content || shieldVFX.empty()) return;
    try {
        // Created under this node to take its place, then detached with its world pose kept, so
        // the bubble stays put if the node moves. The offset is added last and so counts in world
        // axes.
        rs::GameObject& vfx = content->instantiate(shieldVFX, &transform());
        vfx.transform().setLocalPosition(rs::Vec3(0));
        vfx.transform().setParent(nullptr, true);
        vfx.transform().setPosition(vfx.transform().position() + shieldOffset);
        rs::Ref<rs::GameObject> ref(&vfx);
        engine().scheduler().after(vfx, delayToDestroy, [ref] {
            // The reference is tested because the effect may already have been destroyed before
            // the delay is over.
            if (ref) ref->engine().destroy(*ref);
        });
    } catch (const rs::ContentError& e) {
        for (const rs::ContentIssue& issue : e.issues()) rs::log::error(issue.text());
    }
}

// To the bot: well worth a video.
std::optional<BotOffer> Shield::botOffer() const {
    // No offer while a video is pending or once the shield is worn. Otherwise the default 2.0 wide
    // trigger gives a half width of 1.0.
    if (isActive || isTrigger) return std::nullopt;
    return BotOffer::Across(4.0f, triggerSize.x * 0.5f);
}
