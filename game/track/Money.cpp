/*
 * Handles what the car meets on the road: coins and keys that pay the player, tolls that lower the
 * car's value, and rows of swaying coins. The pickups and tolls share one path: awake makes sure
 * there is a trigger, a touch by the car passes the used-up flag, and the effect follows. The same
 * flag silences botOffer, so the bot stops weighing an item once it is spent. The swaying row has
 * no trigger of its own and just places its nodes from the game time.
 */
#include "game/track/Money.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/DataManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/track/PickupRules.h"
#include "game/track/ProjectileVariation.h"

// --- Money -----------------------------------------------------------------------------------

void Money::describe(rs::FieldList<Money>& f) {
    f.field("value", &Money::value)
        .field("scaleMul", &Money::scaleMul)
        .field("isEffectUpscale", &Money::isEffectUpscale)
        .field("triggerCenter", &Money::triggerCenter)
        .field("triggerSize", &Money::triggerSize);
}

// The two fields matter only for an object without a collider; an existing one is kept.
void Money::awake() { PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize); }

void Money::start() { rotateTween = PickupRules::Spin(transform()); }

void Money::onTriggerEnter(rs::Component& other) {
    if (isTriiger || !PickupRules::IsCar(other)) return;
    Triiger();
}

// Does not test the flag itself, so a direct caller would collect again; onTriggerEnter holds that
// guard. The effect comes from the pool, not from the coin, and so can play after the coin is
// hidden.
void Money::Triiger() {
    isTriiger = true;
    gameObject().setActive(false);
    if (ProjectileVariation* fx = PickupRules::Pop(ProjectileType::MoneyFlow, transform().position());
        fx && isEffectUpscale)
        fx->transform().setLocalScale(fx->transform().localScale() * scaleMul);
    PickupRules::Play(SoundType::CollectMoney);
    if (DataManager::ins) DataManager::ins->AddMoney(value, false);
    CanvasFloatingCurrency::PoppingMoney();
}

// --- SineWaveMoney ---------------------------------------------------------------------------

void SineWaveMoney::describe(rs::FieldList<SineWaveMoney>& f) {
    f.field("transList", &SineWaveMoney::transList)
        .field("offsetFromRoot", &SineWaveMoney::offsetFromRoot)
        .field("timeOffset", &SineWaveMoney::timeOffset)
        .field("speed", &SineWaveMoney::speed);
}

// Remembers the height and depth of the nodes. A missing node still adds a zero entry, which keeps
// the indices in step with transList.
void SineWaveMoney::start() {
    curYPos.clear();
    curZPos.clear();
    for (const auto& node : transList) {
        const rs::Vec3 p = node ? node->transform().localPosition() : rs::Vec3(0);
        curYPos.push_back(p.y);
        curZPos.push_back(p.z);
    }
}

float SineWaveMoney::OffsetAt(int i, double t) const {
    return offsetFromRoot * static_cast<float>(std::sin(speed * (t - static_cast<double>(timeOffset) * i)));
}

void SineWaveMoney::update() {
    const double t = engine().time().time;
    // The second bound leaves alone nodes added to the list after start, which have no stored
    // height or depth. The x written here replaces the node's own, so the row sways about its
    // parent's x = 0.
    for (size_t i = 0; i < transList.size() && i < curYPos.size(); ++i)
        if (rs::GameObject* node = transList[i].get())
            node->transform().setLocalPosition({OffsetAt(static_cast<int>(i), t), curYPos[i], curZPos[i]});
}

// --- Key ---------------------------------------------------------------------------------------

void Key::describe(rs::FieldList<Key>& f) {
    f.field("triggerCenter", &Key::triggerCenter).field("triggerSize", &Key::triggerSize);
}

void Key::awake() { PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize); }

void Key::onTriggerEnter(rs::Component& other) {
    if (isTriiger || !PickupRules::IsCar(other)) return;
    Triiger();
}

// The key shrinks away instead of vanishing at once, so the flag goes up first to keep another
// touch from paying twice.
void Key::Triiger() {
    isTriiger = true;
    ExtensionMethodUltimate::FuckingDissapear(gameObject());
    const rs::Vec3 p = transform().position();
    // The effect is put at height 0 under the key: a key at (1.2, 0.8, 40) pops it at (1.2, 0,
    // 40).
    PickupRules::Pop(ProjectileType::GoodEffect, {p.x, 0, p.z});
    PickupRules::Play(SoundType::GetKey);
    if (DataManager::ins) DataManager::ins->AddKey(1, false);
}

// --- Capitalism ----------------------------------------------------------------------------------

void Capitalism::describe(rs::FieldList<Capitalism>& f) {
    f.field("isMultiHitable", &Capitalism::isMultiHitable)
        .field("damage", &Capitalism::damage)
        .field("triggerCenter", &Capitalism::triggerCenter)
        .field("triggerSize", &Capitalism::triggerSize);
}

void Capitalism::awake() { PickupRules::EnsureTrigger(gameObject(), triggerCenter, triggerSize); }

void Capitalism::onTriggerEnter(rs::Component& other) {
    if (isTrigger || !PickupRules::IsCar(other)) return;
    // A multi-hit toll never raises the flag, so each new entry costs again: two entries at damage
    // 10 take 20, against 10 for a single-hit toll.
    if (!isMultiHitable) isTrigger = true;
    CanvasGamePlay::AddCarValue(-damage);
}

// --- To the bot: coins and keys are taken, tolls avoided --------------------------------------

std::optional<BotOffer> Money::botOffer() const {
    if (isTriiger) return std::nullopt;
    // The reach is half the box's width, 0.5 for the default coin.
    return BotOffer::Across(0.6f, triggerSize.x * 0.5f);
}

std::optional<BotOffer> Key::botOffer() const {
    if (isTriiger) return std::nullopt;
    // A key weighs more than a coin, 0.8 against 0.6.
    return BotOffer::Across(0.8f, triggerSize.x * 0.5f);
}

std::optional<BotOffer> Capitalism::botOffer() const {
    if (isTrigger) return std::nullopt;
    // The negative weight makes the bot keep away, here over 1.2 to either side by default. A
    // multi-hit toll goes on being offered after a hit.
    return BotOffer::Across(-1.0f, triggerSize.x * 0.5f);
}
