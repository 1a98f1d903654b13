/*
 * Offers a car two parts side by side and hands over the one whose trigger it enters. The side
 * triggers build their colliders in awake and lend them to their provider, which Initialize relies
 * on when it switches one off for the rival. A provider marked simple sets itself up in start,
 * while for a duel Initialize does the work. A car entering a trigger leads to SetupPart, where a
 * flag shared by both sides lets the first pick win.
 */
#include "game/runner/Provider.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/CartPartSO.h"
#include "game/car/VehiclePart.h"
#include "game/core/DataManager.h"
#include "game/runner/MapSoloQueue.h"
#include "game/track/GateRules.h"

void Provider::describe(rs::FieldList<Provider>& f) {
    f.field("rotateOneRoundTime", &Provider::rotateOneRoundTime)
        .field("leftPart", &Provider::leftPart)
        .field("rightPart", &Provider::rightPart)
        .field("isRivalSide", &Provider::isRivalSide)
        .field("leftCollider", &Provider::leftCollider)
        .field("rightCollider", &Provider::rightCollider)
        .field("isSimpleProvider", &Provider::isSimpleProvider)
        .field("rowIndex", &Provider::rowIndex);
}

// The parts' holders turn in place above their stands, so each part stays on its own side.
void Provider::spin(float degreesPerTurn) {
    // Initialize may follow start on the same provider, so the stored turn is ended before new
    // ones begin.
    rotateTween.kill();
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    for (const rs::Ref<VehiclePart>& part : {leftPart, rightPart}) {
        rs::Transform* holder = part ? part->transform().parent() : nullptr;
        if (!holder) continue;
        const rs::Vec3 e = holder->localEulerAngles();
        // The target is the present angle plus a full turn, so a holder at 30 degrees runs to 390
        // and restarts at 30, which looks the same. Linear easing keeps the speed even across that
        // restart.
        rotateTween = tweens.rotate(*holder, e + rs::Vec3(0, degreesPerTurn, 0), rotateOneRoundTime, rs::RotateMode::Beyond360,
                                    rs::TweenSpace::Local)
                          .setEase(rs::Ease::Linear)
                          .setLoops(-1, rs::LoopType::Restart)
                          .setLink(holder->gameObject());
    }
}

void Provider::start() {
    // Other providers stay still and without data until Initialize is called on them.
    if (!isSimpleProvider) return;
    spin(-360.0f);
    const CarType carType = DataManager::ins ? DataManager::ins->gameData.curCarType : CarType::Sedan;
    for (const rs::Ref<VehiclePart>& part : {leftPart, rightPart})
        if (part) part->data = CartPartSO::GetCarPartDetail(part->vehiclePartType, carType);
}

void Provider::Initialize() {
    mapSoloQueue = rs::Ref<MapSoloQueue>(dynamic_cast<MapSoloQueue*>(MapInstance::Cur.get()));
    spin(360.0f);
    const CarType carType = DataManager::ins ? DataManager::ins->gameData.curCarType : CarType::Sedan;
    VehiclePart* left = leftPart.get();
    VehiclePart* right = rightPart.get();
    if (left && right) {
        CarPartDetail l = CartPartSO::GetCarPartDetail(left->vehiclePartType, carType);
        CarPartDetail r = CartPartSO::GetCarPartDetail(right->vehiclePartType, carType);
        // The flip trades the looked-up details between the two parts, and the types are put back
        // below. PlannedLeft reads the part's own type, so the planned side is the same however
        // the coin falls.
        if (engine().random().coinFlip()) std::swap(l, r);
        // Each part keeps its own type whichever place it takes.
        l.vehiclePartType = left->vehiclePartType;
        r.vehiclePartType = right->vehiclePartType;
        left->data = l;
        right->data = r;
    }
    if (!isRivalSide) return;
    if (left) left->isRIvalPArt = true;
    if (right) right->isRIvalPArt = true;
    rs::log::info("ASASA " + std::to_string(rowIndex));
    const MapSoloQueue* map = mapSoloQueue.get();
    // A negative index turns into a huge unsigned number and fails the bounds test below, as does
    // a row past the plan's end. In both cases, and without a solo-queue map, the right side
    // counts as planned.
    const auto row = static_cast<size_t>(rowIndex);
    const bool onLeft = map && row < map->OpponentParts().size() && PlannedLeft(map->OpponentParts()[row]);
    isCorrectOnLEft = onLeft;
    // The trigger opposite the planned side goes off, so the rival's car can set off only the
    // planned one.
    if (rs::Collider* c = onLeft ? rightCollider.get() : leftCollider.get()) c->setEnabled(false);
}

bool Provider::PlannedLeft(VehiclePartType vehiclePartType) const {
    return leftPart && leftPart->vehiclePartType == vehiclePartType;
}

VehiclePart* Provider::GetTargetPArt(VehiclePartType vehiclePartType) const {
    return PlannedLeft(vehiclePartType) ? leftPart.get() : rightPart.get();
}

void Provider::SetupPart(bool isLeft) {
    // Each side trigger has its own flag, so a car touching both sides would get here twice; this
    // one stops the second call.
    if (istriiger) return;
    istriiger = true;
    VehiclePart* part = isLeft ? leftPart.get() : rightPart.get();
    if (part) part->AttachToCar();
    // The other part has no taker any more: it shrinks away.
    if (VehiclePart* other = isLeft ? rightPart.get() : leftPart.get())
        if (rs::Transform* holder = other->transform().parent())
            engine().system<rs::TweenManager>().scale(*holder, 0.0f, 0.32).setLink(holder->gameObject());
    if (isRivalSide && onGetPArt) {
        auto notify = onGetPArt;  // the listener may replace itself
        notify();
    }
    // The pick-up sound belongs to the player's side; a rival's pick raises the event above
    // instead.
    if (!isRivalSide && AudioManager::ins) AudioManager::ins->PlaySound(SoundType::PickItem);
}

void SubProvider::describe(rs::FieldList<SubProvider>& f) {
    f.field("provider", &SubProvider::provider)
        .field("isLeft", &SubProvider::isLeft)
        .field("triggerCenter", &SubProvider::triggerCenter)
        .field("triggerSize", &SubProvider::triggerSize);
}

void SubProvider::awake() {
    col_ = rs::Ref<rs::Collider>(&GateRules::AddTrigger(gameObject(), triggerCenter, triggerSize));
    // The collider is made even without a provider, since a bound collideEvent can still use it.
    if (!provider) return;
    // The provider's side colliders are these triggers.
    if (isLeft && !provider->leftCollider) provider->leftCollider = col_;
    if (!isLeft && !provider->rightCollider) provider->rightCollider = col_;
}

void SubProvider::onTriggerEnter(rs::Component& other) {
    if (istriiger || !other.gameObject().compareTag("Car")) return;
    istriiger = true;
    // A bound event replaces the default hand-out, so SetupPart does not run unless the event
    // calls it.
    if (collideEvent) return collideEvent();
    if (Provider* p = provider.get()) p->SetupPart(isLeft);
}
