/*
 * Shows a car part on a gate and, when the car drives through, attaches the part and changes the
 * car's money value. The part is settled in start, which picks its source and writes its details;
 * Triiger later hands it over. A single gate fires from its own trigger, a side of a pair only
 * through the dual gate, and isTrigger marks it as spent either way.
 */
#include "game/track/Gate.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/car/Car.h"
#include "game/car/CartPartSO.h"
#include "game/car/PartHolder.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/GameContent.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/track/GateRules.h"
#include <algorithm>

void Gate::describe(rs::FieldList<Gate>& f) {
    f.field("vehiclePart", &Gate::vehiclePart)
        .field("isMove", &Gate::isMove)
        .field("isHideGate", &Gate::isHideGate)
        .field("isRedGate", &Gate::isRedGate)
        .field("leftDist", &Gate::leftDist)
        .field("rightDist", &Gate::rightDist)
        .field("timePerRound", &Gate::timePerRound)
        .field("modelHolderTrans", &Gate::modelHolderTrans)
        .field("carValueText", &Gate::carValueText)
        .field("carValue", &Gate::carValue)
        .field("isDualGate", &Gate::isDualGate)
        .field("col", &Gate::col)
        .field("triggerCenter", &Gate::triggerCenter)
        .field("triggerSize", &Gate::triggerSize)
        .field("isAutoSetPart", &Gate::isAutoSetPart)
        .field("isInstantiatePart", &Gate::isInstantiatePart)
        .field("vehiclePartType", &Gate::vehiclePartType)
        .field("gateModel", &Gate::gateModel);
}

// Looks up the holder's name for the type, instantiates it and adopts its part. When the name is
// empty, there is no GameContent or the holder has no PartHolder, vehiclePart keeps what it had.
void Gate::createPart(VehiclePartType type) {
    const std::string holderName = CartPartSO::GetPartHolder(type);
    GameContent* content = engine().findSystem<GameContent>();
    if (holderName.empty() || !content) {
        rs::log::warning("gate \"" + gameObject().name() + "\": no part holder to show");
        return;
    }
    rs::Transform* parent = modelHolderTrans ? &modelHolderTrans->transform() : &transform();
    rs::GameObject& holder = content->instantiate(holderName, parent);
    holder.transform().setLocalPosition(rs::Vec3(0));
    // The quaternion takes w first, so this is no rotation.
    holder.transform().setLocalRotation(rs::Quat(1, 0, 0, 0));
    if (PartHolder* h = holder.getComponent<PartHolder>()) vehiclePart = h->vehiclePart;
}

void Gate::awake() {
    if (!col) col = &GateRules::AddTrigger(gameObject(), triggerCenter, triggerSize);
}

void Gate::start() {
    Car* car = Car::cur.get();
    const CarType carType = car ? car->carType : CarType::Sedan;
    CarPartDetail detail;
    // The random draw needs a car. Without one the gate falls through to the given type, if
    // isInstantiatePart is set, and otherwise to the part placed in the level.
    if (isAutoSetPart && car) {
        detail = car->GetRandomCarPartDetail();
        createPart(detail.vehiclePartType);
    } else if (isInstantiatePart) {
        detail = CartPartSO::GetCarPartDetail(vehiclePartType, carType);
        createPart(detail.vehiclePartType);
    } else if (VehiclePart* part = vehiclePart.get()) {
        detail = CartPartSO::GetCarPartDetail(part->vehiclePartType, carType);
    }
    // Comes after createPart, which may have replaced vehiclePart, so the details reach the part
    // the gate now holds.
    if (VehiclePart* part = vehiclePart.get()) part->data = detail;

    if (isMove && leftDist + rightDist > 0)
        swayTween = GateRules::Sway(transform(), leftDist, rightDist, timePerRound, rs::TweenSpace::Local);
    if (BlockText* text = carValueText.get()) text->SetText(GateRules::CarValueText(carValue));
    if (rs::Collider* c = col.get()) c->setEnabled(!isDualGate);
    // Only the model is hidden; the trigger still works and the gate still fires.
    if (isHideGate && gateModel) gateModel->setActive(false);
}

void Gate::onTriggerEnter(rs::Component& other) {
    if (!other.gameObject().compareTag("Car") || isDualGate || isTrigger) return;
    Triiger();
}

void Gate::Triiger() {
    // Set before the active test, so a gate entered while inactive is spent without giving
    // anything.
    isTrigger = true;
    if (!gameObject().activeInHierarchy()) return;
    // The part is handed over before the gate disappears, as one made by createPart may sit
    // beneath the gate.
    if (VehiclePart* part = vehiclePart.get()) part->AttachToCar();
    ExtensionMethodUltimate::FuckingDissapear(gameObject());
    // The shield is not asked here, so a red part gate changes the money value even while it is
    // up.
    CanvasGamePlay::AddCarValue(carValue);
    GateRules::PopEffect(isRedGate, transform().position());
}

// --- To the bot ------------------------------------------------------------------------------

// Green over red, a bigger value over a smaller, and a part the car lacks over one it has.
float Gate::botWorth() const {
    float score = isRedGate ? -2.0f : 2.0f;
    // Divided as a float, so small values still count. A green gate worth 120 with a part the car
    // lacks scores 2 + 2.4 + 1 = 5.4; a red one at -40 with a part it has scores -2 - 0.8 = -2.8.
    score += static_cast<float>(carValue) / 50.0f;
    const Car* car = Car::cur.get();
    if (const VehiclePart* part = vehiclePart.get(); part && car) {
        const auto& parts = car->CurrentParts();
        if (std::find(parts.begin(), parts.end(), part->vehiclePartType) == parts.end()) score += 1.0f;
    }
    return score;
}

std::optional<BotOffer> Gate::botOffer() const {
    // A side of a pair stays silent, because the dual gate makes one offer from the worth of both.
    if (isDualGate || isTrigger) return std::nullopt;
    return BotOffer::Across(botWorth(), triggerSize.x * 0.5f);
}
