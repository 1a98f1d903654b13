/*
 * Implements three special car models and the parts that fit only them. Each model overrides the
 * Car hooks for sizing, steering and tire handling, and the parts find the car through Car::cur or
 * are handed one directly. Size changes are stored as ratios to recorded defaults, and
 * HandleCarValue turns those ratios into positions and scales. Picked parts travel in two stages,
 * first to the camera's showcase anchor if there is one, then onto the car, and the car is told of
 * the new part when the second stage completes. Because those stages finish later, their callbacks
 * hold references and test them again before use.
 */
#include "game/car/CarVariants.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/CartPartSO.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/GameContent.h"
#include "game/core/Reach.h"
#include "game/core/Variables.h"
#include "game/runner/MapInstance.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/CameraCon.h"
#include "game/track/ProjectileManager.h"

namespace {

// The steering arithmetic every model shares: the wheel angle the finger asks for, and the body's
// yaw moved part of the way to its share of it.
float steer(Car& car, float tarSide, float curSide) {
    // The sideways gap maps linearly to degrees: with maxDist 2 and maxAngle 30, a gap of 1 asks
    // for 15. There is no clamp here, so a gap wider than maxDist asks for more than maxAngle, and
    // maxDist must not be zero.
    const float target = (tarSide - curSide) / car.maxDist * car.maxAngle;
    // The gap between body yaw and wheel angle is normalised to at most 1, then cubed below, so
    // small gaps barely change the rate and a full gap doubles it: 0.5 gives a factor of 1.125, 1
    // gives 2.
    const float a = std::min(std::abs(car.curCarAngle - target) / Car::kSteerGapDegrees, 1.0f);
    const float dt = static_cast<float>(car.engine().time().deltaTime);
    // Capping the blend at 1 makes a long frame land on the goal instead of overshooting it.
    const float k = std::clamp(dt * car.rotateSpeed * (a * a * a + 1.0f), 0.0f, 1.0f);
    car.curCarAngle += (target * Car::kBodyYawShare - car.curCarAngle) * k;
    // Callers get the full wheel angle, not the smoothed yaw, so they can turn the steered piece
    // by what the body has not yet covered.
    return target;
}

// Builds an endless turn about the wheel's local X axis. A timeScale of 0 creates the tween but
// holds the wheel still until a later setTimeScale call.
rs::Tween spin(rs::Component& host, rs::Transform& wheel, double timeScale) {
    rs::Ref<rs::GameObject> node(&wheel.gameObject());
    // The rest rotation is captured once and every step is computed from it, so error does not
    // build up over many turns. Any rotation meant to last must therefore be set on the wheel
    // before this call.
    const rs::Quat base = wheel.localRotation();
    return tweensOf(host)
        .fromTo<float>(0.0f, 360.0f, Car::kSpinTurnSeconds,
                       [node, base](float angle) {
                           // The tween is linked to the wheel object, and the callback still tests
                           // the reference before touching the transform.
                           if (node)
                               node->transform().setLocalRotation(base *
                                                                  glm::angleAxis(glm::radians(angle), rs::Vec3(1, 0, 0)));
                       })
        .setEase(rs::Ease::Linear)
        .setLoops(-1, rs::LoopType::Restart)
        .setLink(wheel.gameObject())
        .setTimeScale(timeScale);
}
}  // namespace

// --- Bike ------------------------------------------------------------------------------------

void Bike::SetupFormula() {
    // These baselines are what HandleCarValue scales from, so this has to run before it and while
    // the bike is at its default size.
    if (rotatePivot) rootRotatePivotPos = rotatePivot->transform().localPosition();
    carValue = carDefaultValue;
    tireValue = tireDefaultValue;
    if (bodyTrans) {
        // The offsets are taken along world Y and Z but reapplied along the car's own up and
        // forward, so the bike should stand unrotated when they are measured.
        const rs::Vec3 body = bodyTrans->transform().position();
        const rs::Vec3 root = transform().position();
        defaultHeight = body.y - root.y;
        defaultOffsetBodyFromRoot = body.z - root.z;
    }
}

void Bike::HandleCarValue() {
    // Both ratios are 1 at default size; the default values are divisors and must not be zero.
    const float b = carValue / carDefaultValue;
    const float w = tireValue / tireDefaultValue;
    const rs::Transform& car = transform();
    if (bodyTrans) {
        // Body size drives the forward offset and tire size drives the height: with b 1.5 and w
        // 1.2 the body sits 1.5 times as far along and 1.2 times as high, so bigger wheels lift
        // it.
        bodyTrans->transform().setPosition(car.position() + car.forward() * (b * defaultOffsetBodyFromRoot) +
                                           car.up() * (w * defaultHeight));
        bodyTrans->transform().setLocalScale(rs::Vec3(b));
    }
    if (rotatePivot) rotatePivot->transform().setLocalPosition(rootRotatePivotPos * b);
    // The wheel pivots stand on the ground under their axle centres.
    for (size_t k : {size_t{0}, size_t{2}}) {
        // pivotPair holds pivot and axle side by side, so 0 pairs with 1 and 2 with 3. Axles are
        // read after the body and rotate pivot have moved, so one hung beneath either is read at
        // its new place.
        rs::Transform* pivot = nodeAt(pivotPair, k);
        rs::Transform* axle = nodeAt(pivotPair, k + 1);
        if (!pivot || !axle) continue;
        const rs::Vec3 p = axle->position();
        pivot->setPosition({p.x, 0.0f, p.z});
    }
    for (const auto& t : tireTransList)
        if (t) t->transform().setLocalScale(rs::Vec3(w));
}

void Bike::RotateCar(float tarSide, float curSide) {
    // Returning before steer also freezes curCarAngle, so steering resumes from the same yaw once
    // the effect ends.
    if (isEffectPlaying) return;
    const float target = steer(*this, tarSide, curSide);
    transform().setLocalEulerAngles(rs::Vec3(0, curCarAngle, 0));
    // The handlebar takes only the remainder of the wheel angle: with target 30 and body yaw 10 it
    // turns 20, and the two add up to 30 when it hangs under the body.
    if (bikeHandle) bikeHandle->transform().setLocalEulerAngles(rs::Vec3(0, target - curCarAngle, 0));
    if (bikeFrontTrans && bikeHandle) {
        // The front assembly is put at ground height below the front axle, or below its own
        // position if no axle is set. It copies the handlebar's world rotation, so the handlebar
        // must be turned first.
        const rs::Vec3 axle = nodeAt(pivotPair, PivotPair::FrontAxle) ? nodeAt(pivotPair, PivotPair::FrontAxle)->position()
                                                                       : bikeFrontTrans->transform().position();
        bikeFrontTrans->transform().setPositionAndRotation({axle.x, 0.0f, axle.z}, bikeHandle->transform().rotation());
    }
}

// A bike has one front tyre to bring back to rest.
void Bike::EnableSpring(bool isOn) { switchSpring(isOn, 1); }

void Bike::ReplaceTire(const std::vector<rs::Ref<rs::GameObject>>& list) {
    // The first wheel stands for the whole set; without it nothing is swapped and nothing is
    // hidden.
    if (list.empty() || !list[0]) return;
    // A bike runs on two of the set's four wheels.
    for (size_t i = 2; i < list.size() && i < 4; ++i)
        if (list[i]) list[i]->setActive(false);
    // Passes on at most the first two entries: a set of four becomes entries 0 and 1, and a set of
    // one stays as it is.
    Car::ReplaceTire({list.begin(), list.begin() + static_cast<long>(std::min<size_t>(2, list.size()))});
}

// --- Front wheel cap -------------------------------------------------------------------------

void BikeFrontWheelCap::InstaLock(Car& car) {
    // A default record is filled in before seating so that the part has a detail even when none
    // was assigned.
    if (!data) data = CarPartDetail{};
    auto* bike = dynamic_cast<Bike*>(&car);
    if (!bike || !bike->bikeHandle) return;
    seatUnder(bike->bikeHandle->transform());
}

void BikeFrontWheelCap::AttachToCar() {
    Car* car = nullptr;
    // A rival's cap skips the showcase flight and the landing effects and is seated at once on the
    // duel opponent's car. On a map that is not a MapSoloQueue the cast gives null and nothing
    // happens.
    if (isRIvalPArt) {
        auto* duel = dynamic_cast<MapSoloQueue*>(MapInstance::Cur.get());
        if (Car* rival = duel ? duel->opponentCar.get() : nullptr) InstaLock(*rival);
        return;
    }
    car = Car::cur.get();
    // Casting a null car also gives null, so this one test covers no current car, a car that is
    // not a bike and a bike without a handlebar.
    auto* bike = dynamic_cast<Bike*>(car);
    if (!bike || !bike->bikeHandle) return;
    if (!data) data = CarPartDetail{};
    bike->AssignPartInfo(*this);
    rs::Ref<BikeFrontWheelCap> self(this);
    rs::Ref<Bike> target(bike);
    // Second stage of the flight. It runs after the showcase tween or directly, so the cap or the
    // bike may have gone by then and both are tested first.
    auto land = [self, target] {
        if (!self || !target || !target->bikeHandle) return;
        rs::Transform& t = self->transform();
        // The parent changes before the tweens start because their goals are local to the
        // handlebar.
        ExtensionMethodUltimate::SetParentWithMultiParetn(t, target->bikeHandle->transform(), true);
        const CarPartDetail d = self->Cpd();
        rs::TweenManager& tm = self->engine().system<rs::TweenManager>();
        tm.moveLocal(t, d.localPosition, kLandSeconds).setEase(rs::Ease::InQuad);
        tm.rotate(t, rs::quatFromEuler(d.localRotation), kLandSeconds, rs::TweenSpace::Local).setEase(rs::Ease::InQuint);
        // The three landing tweens last equally long; only the scale tween carries the follow-up,
        // so the car is notified and the effects play once.
        tm.scale(t, d.localScale, kLandSeconds).setEase(rs::Ease::InQuad).onComplete([self, target] {
            if (!self || !target) return;
            target->ActionOnAddPArt(self->vehiclePartType);
            if (ProjectileManager::ins)
                ProjectileManager::ins->Pop(ProjectileType::RayFlare,
                                            self->transform().position() + self->offsetToRoot * target->GetBodyMul());
            if (AudioManager::ins) {
                AudioManager::ins->PlaySound(SoundType::AttachItem);
                AudioManager::ins->MakeVibrate(rs::HapticKind::MediumImpact);
            }
        });
    };
    rs::Transform* showcase = CameraCon::ShowcaseAnchor();
    // With no showcase anchor the first stage is skipped and the cap goes straight to the bike.
    if (!showcase) return land();
    transform().setParent(showcase, true);
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    tweens.moveLocal(transform(), rs::Vec3(0), kShowcaseSeconds).setEase(rs::Ease::OutSine);
    // Only one of the two showcase tweens triggers the landing; attaching it to both would start
    // it twice.
    tweens.rotate(transform(), rs::Quat(1, 0, 0, 0), kShowcaseSeconds, rs::TweenSpace::Local)
        .setEase(rs::Ease::OutSine)
        .onComplete(land);
}

// --- Lamboghini and its chain wheels ---------------------------------------------------------

void Lamboghini::PauseTire(bool isPause) {
    if (!isChainWheel) return Car::PauseTire(isPause);
    // Once chain wheels are fitted, only tweens 0 and 1 still turn ordinary wheels, since
    // AddWheelTire kills 2 and 3. Resuming sets the rate to 1 whatever SetTireSpeed last gave.
    for (size_t i = 0; i < 2 && i < tireTweenList.size(); ++i) tireTweenList[i].setTimeScale(isPause ? 0.0 : 1.0);
    for (const auto& c : chainWheel)
        if (c) c->PauseTire(isPause);
}

void Lamboghini::SetTireSpeed(float per) {
    if (!isChainWheel) return Car::SetTireSpeed(per);
    // The same ratio drives the two front tires and the chain wheels, which keeps both ends of the
    // car in step.
    for (size_t i = 0; i < 2 && i < tireTweenList.size(); ++i) tireTweenList[i].setTimeScale(per);
    for (const auto& c : chainWheel)
        if (c) c->SetTireSpeed(per);
}

void Lamboghini::AddWheelTire(LamboghiniChainWheel& picked) {
    isChainWheel = true;
    // A picked Part_128 gets a Part_129 partner and anything else gets a Part_128, so the pair
    // contains a Part_128 to report the fitting.
    const VehiclePartType partnerType =
        picked.vehiclePartType == VehiclePartType::Part_128 ? VehiclePartType::Part_129 : VehiclePartType::Part_128;
    LamboghiniChainWheel* partner = nullptr;
    const GameContent* content = engine().findSystem<GameContent>();
    if (const std::string name = CartPartSO::GetPart(partnerType); content && !name.empty())
        partner = content->instantiate(name).getComponent<LamboghiniChainWheel>();
    // Covers no content system, no catalogue name and a template without the component: a bare
    // chain wheel is built so that the pair is still complete.
    if (!partner) {
        rs::GameObject& o = engine().createGameObject("ChainWheel");
        partner = &o.addComponent<LamboghiniChainWheel>();
        partner->vehiclePartType = partnerType;
    }
    // The partner starts where the picked one is, so both fly from the same place.
    partner->transform().setPosition(picked.transform().position());
    chainWheel = {rs::Ref<LamboghiniChainWheel>(&picked), rs::Ref<LamboghiniChainWheel>(partner)};

    rs::TweenManager& tweens = tweensOf(*this);
    rs::Transform* showcase = CameraCon::ShowcaseAnchor();
    rs::Ref<Lamboghini> self(this);
    for (LamboghiniChainWheel* wheel : {&picked, partner}) {
        // Part_129 takes rear wheel 2 and Part_128 rear wheel 3.
        const size_t slot = wheel->vehiclePartType == VehiclePartType::Part_129 ? 2 : 3;
        // The old wheel's spin ends before it shrinks; the slot stays in the list so that the
        // indices of the other tires do not move.
        if (slot < tireTweenList.size()) tireTweenList[slot].kill();
        rs::Transform* old = nodeAt(tireRootTransList, slot);
        // Without an old wheel there is no place to land on, so this chain wheel is not moved,
        // though it remains in chainWheel.
        if (!old) continue;
        rs::Ref<rs::GameObject> oldObject(&old->gameObject());
        tweens.scale(*old, rs::Vec3(0), kTireShrinkSeconds).onComplete([oldObject] {
            if (oldObject) oldObject->setActive(false);
        });
        // Parent and local position are copied now because the landing runs later; the chain wheel
        // ends exactly where the old wheel sat.
        rs::Ref<rs::GameObject> parent(old->parent() ? &old->parent()->gameObject() : nullptr);
        const rs::Vec3 place = old->localPosition();
        rs::Ref<LamboghiniChainWheel> fitted(wheel);
        auto land = [self, fitted, parent, place] {
            if (!self || !fitted) return;
            rs::Transform& t = fitted->transform();
            if (parent) ExtensionMethodUltimate::SetParentWithMultiParetn(t, parent->transform(), true);
            rs::TweenManager& tm = self->engine().system<rs::TweenManager>();
            tm.moveLocal(t, place, kTireLandSeconds).setEase(rs::Ease::InQuad);
            tm.rotate(t, rs::Quat(1, 0, 0, 0), kTireLandSeconds, rs::TweenSpace::Local).setEase(rs::Ease::InQuad);
            tm.scale(t, rs::Vec3(1), kTireLandSeconds).setEase(rs::Ease::InQuad).onComplete([self, fitted] {
                // Both wheels land, but only Part_128 reports, so the car counts the pair as one
                // added part.
                if (self && fitted && fitted->vehiclePartType == VehiclePartType::Part_128)
                    self->ActionOnAddPArt(fitted->vehiclePartType);
            });
        };
        rs::Transform& t = wheel->transform();
        if (!showcase) {
            land();
            continue;
        }
        t.setParent(showcase, true);
        tweens.moveLocal(t, rs::Vec3(0), VehiclePart::kShowcaseSeconds).setEase(rs::Ease::OutSine);
        tweens.rotate(t, rs::Quat(1, 0, 0, 0), VehiclePart::kShowcaseSeconds, rs::TweenSpace::Local)
            .setEase(rs::Ease::OutSine)
            .onComplete(land);
    }
}

void LamboghiniChainWheel::awake() {
    VehiclePart::awake();
    if (material) material->setFloat(Variables::FLOAT_2, defaultSpeed);
    miniWheelTweenList.clear();
    // A missing small wheel still gets an empty tween, which keeps the two lists index for index.
    for (const auto& mini : miniWheelTransList)
        miniWheelTweenList.push_back(mini ? spin(*this, mini->transform(), 1.0) : rs::Tween());
}

void LamboghiniChainWheel::AttachToCar() {
    // On any other car model the cast gives null and the pick has no effect on the car.
    if (auto* lambo = dynamic_cast<Lamboghini*>(Car::cur.get())) lambo->AddWheelTire(*this);
}

void LamboghiniChainWheel::PauseTire(bool isPause) {
    if (material) material->setFloat(Variables::FLOAT_2, isPause ? 0.0f : defaultSpeed);
    for (rs::Tween& t : miniWheelTweenList) t.setTimeScale(isPause ? 0.0 : 1.0);
}

void LamboghiniChainWheel::SetTireSpeed(float per) {
    // Track scroll and small wheels take the same ratio: at the default speed of 4.2, a ratio of
    // 0.5 scrolls at 2.1. Each call starts from defaultSpeed, so ratios do not compound.
    if (material) material->setFloat(Variables::FLOAT_2, defaultSpeed * per);
    for (rs::Tween& t : miniWheelTweenList) t.setTimeScale(per);
}

float LamboghiniChainWheel::ScrollSpeed() const { return material ? material->getFloat(Variables::FLOAT_2) : 0.0f; }

// --- OptimusPrime and its tail ---------------------------------------------------------------

void OptimusPrime::start() {
    Car::start();
    if (!tailPivotTrans) return;
    for (OptimusTailPart* tail : tailPivotTrans->getComponentsInChildren<OptimusTailPart>())
        if (!isTailAvailable) Merge(*tail);
}

void OptimusPrime::Merge(OptimusTailPart& tail) {
    // The flag and the reference must both be set before HandleCarValue, which skips the tail
    // without them; the call then sizes the new tail at once.
    isTailAvailable = true;
    optimusTailPart = rs::Ref<OptimusTailPart>(&tail);
    HandleCarValue();
}

void OptimusPrime::HandleCarValue() {
    Car::HandleCarValue();
    // The axle pipes' pivots go with their axles as a whole.
    for (size_t k : {size_t{0}, size_t{2}})
        if (rs::Transform* pivot = nodeAt(pivotPair, k); pivot && nodeAt(pivotPair, k + 1))
            pivot->setPosition(nodeAt(pivotPair, k + 1)->position());
    OptimusTailPart* tail = isTailAvailable ? optimusTailPart.get() : nullptr;
    if (!tail) return;
    const float b = carValue / carDefaultValue;
    const float w = tireValue / tireDefaultValue;
    // The larger ratio sets the sideways spread, so neither a grown body nor grown wheels run out
    // of room: with b 1.2, w 1.5 and an offset of 0.4 the pivot moves 0.6.
    const float m = std::max(b, w);
    const rs::Vec3 right = tail->transform().right();
    for (size_t k = 0; k < 4 && k < tail->tireOffset.size(); ++k) {
        rs::Transform* pivot = nodeAt(tail->pivotPair, PivotPair::Pivot(k));
        rs::Transform* axle = nodeAt(tail->pivotPair, PivotPair::Axle(k));
        if (!pivot || !axle) continue;
        const rs::Vec3 p = axle->position();
        const float s = m * tail->tireOffset[k];
        // The axle's height is left out on purpose of the Y value: a level tail puts the pivot at
        // ground height, and a rolled one shifts it only by the tilt of its right axis.
        pivot->setPosition(rs::Vec3(p.x + right.x * s, right.y * s, p.z + right.z * s));
    }
    for (const auto& t : tail->tireTransList)
        if (t) t->transform().setLocalScale(rs::Vec3(w / b));
    for (const auto& pipe : tail->centerPipe)
        if (pipe) pipe->transform().setLocalScale(rs::Vec3(w / b));
}

void OptimusPrime::RotateCar(float tarSide, float curSide) {
    Car::RotateCar(tarSide, curSide);
    // Uses the yaw the base call has just updated; at 20 degrees the tail pivot turns to -6.4,
    // away from the steering.
    if (tailPivotTrans) tailPivotTrans->transform().setLocalEulerAngles(rs::Vec3(0, kTailSwing * curCarAngle, 0));
}

void OptimusPrime::ReplaceTire(const std::vector<rs::Ref<rs::GameObject>>& list) {
    Car::ReplaceTire(list);
    OptimusTailPart* tail = isTailAvailable ? optimusTailPart.get() : nullptr;
    // The truck's own wheels are already swapped by now; without a tail or a first wheel there is
    // nothing more to copy.
    if (!tail || list.empty() || !list[0]) return;
    const GameContent* content = engine().findSystem<GameContent>();
    const auto* first = list[0]->getComponent<VehiclePart>();
    // The tail's wheels are fresh copies of the first wheel's template, so the objects in the list
    // stay with the truck.
    const std::string name = first ? CartPartSO::GetPart(first->vehiclePartType) : std::string();
    rs::TweenManager& tweens = tweensOf(*this);
    // Sized to the wheel roots first because the loop indexes both lists with the same i.
    tail->tireTweenList.resize(tail->tireRootTransList.size());
    for (size_t i = 0; i < tail->tireRootTransList.size(); ++i) {
        rs::Transform* old = nodeOf(tail->tireRootTransList[i]);
        if (!old || !content || name.empty()) continue;
        tail->tireTweenList[i].kill();
        rs::Ref<rs::GameObject> oldObject(&old->gameObject());
        tweens.scale(*old, rs::Vec3(0), kTireShrinkSeconds).onComplete([oldObject] {
            if (oldObject) oldObject->setActive(false);
        });
        rs::GameObject& copy = content->instantiate(name, old->parent());
        rs::Transform& t = copy.transform();
        t.setLocalPosition(old->localPosition());
        t.setLocalRotation(old->localRotation());
        t.setLocalScale(rs::Vec3(0));
        // A wheel with no side entry counts as left. Left wheels grow to an X scale of -1, which
        // mirrors the one template for the other side.
        const bool right = i < tail->isRightTire.size() && tail->isRightTire[i];
        std::shared_ptr<rs::Material> mat;
        if (auto* part = copy.getComponent<VehiclePart>()) mat = part->material;
        rs::Ref<OptimusPrime> self(this);
        // The reveal starts only when the wheel has reached full size. The shared material pointer
        // keeps the material alive for both tweens.
        tweens.scale(t, rs::Vec3(right ? 1.0f : -1.0f, 1.0f, 1.0f), kTireShrinkSeconds).onComplete([self, mat] {
            // The new wheel's reveal.
            if (self && mat)
                tweensOf(*self)
                    .fromTo<float>(-0.05f, 1.0f, kTireShrinkSeconds, [mat](float v) { mat->setFloat(Variables::FLOAT, v); })
                    .setEase(rs::Ease::Linear)
                    .setLink(self->gameObject());
        });
        // The copy takes over the slot, so the next swap shrinks this wheel rather than the hidden
        // one.
        tail->tireRootTransList[i] = rs::Ref<rs::GameObject>(&copy);
        // Started after the local rotation is set, because spin takes the current rotation as its
        // base.
        tail->tireTweenList[i] = spin(*this, t, 1.0);
    }
}

void OptimusTailPart::awake() {
    VehiclePart::awake();
    tireTweenList.clear();
    // The wheels get their spin tweens at rate 0, so they stand still until something raises the
    // rate.
    for (const auto& wheel : tireRootTransList)
        tireTweenList.push_back(wheel ? spin(*this, wheel->transform(), 0.0) : rs::Tween());
}

// Seats the tail under the pivot without any flight. It does not link it to the truck; that takes
// Merge, which OptimusPrime::start calls for a tail it finds there.
void OptimusTailPart::InstaLock(Car& car) {
    if (!data) data = CarPartDetail{};
    auto* truck = dynamic_cast<OptimusPrime*>(&car);
    if (!truck || !truck->tailPivotTrans) return;
    seatUnder(truck->tailPivotTrans->transform());
}

void OptimusTailPart::AttachToCar() {
    auto* truck = dynamic_cast<OptimusPrime*>(Car::cur.get());
    if (!truck || !truck->tailPivotTrans) return;
    if (!data) data = CarPartDetail{};
    truck->AssignPartInfo(*this);
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<OptimusTailPart> self(this);
    rs::Ref<OptimusPrime> target(truck);
    auto land = [self, target] {
        if (!self || !target || !target->tailPivotTrans) return;
        rs::Transform& t = self->transform();
        // Reparented before the tweens, whose goals are local to the tail pivot.
        t.setParent(&target->tailPivotTrans->transform(), true);
        const CarPartDetail d = self->Cpd();
        rs::TweenManager& tm = self->engine().system<rs::TweenManager>();
        tm.moveLocal(t, d.localPosition, kLandSeconds).setEase(rs::Ease::InQuad);
        tm.rotate(t, rs::quatFromEuler(d.localRotation), kLandSeconds, rs::TweenSpace::Local).setEase(rs::Ease::InQuad);
        tm.scale(t, d.localScale, kLandSeconds)
            .setEase(rs::Ease::InQuad)
            .onUpdate([target] {
                // Reapplies the truck's sizes on every step of the landing. A first tail is not
                // linked yet, so its own wheels and pivots are set by the Merge call at the end.
                if (target) target->HandleCarValue();
            })
            .onComplete([self, target] {
                if (!self || !target) return;
                // Linked once it lands, so the tail follows the sizes and the tire swaps.
                target->Merge(*self);
                target->ActionOnAddPArt(self->vehiclePartType);
                if (ProjectileManager::ins) ProjectileManager::ins->Pop(ProjectileType::RayFlare, self->transform().position());
                if (AudioManager::ins) {
                    AudioManager::ins->PlaySound(SoundType::AttachItem);
                    AudioManager::ins->MakeVibrate(rs::HapticKind::MediumImpact);
                }
            });
    };
    rs::Transform* showcase = CameraCon::ShowcaseAnchor();
    if (!showcase) return land();
    transform().setParent(showcase, true);
    tweens.moveLocal(transform(), rs::Vec3(0), kShowcaseSeconds).setEase(rs::Ease::OutSine);
    tweens.rotate(transform(), rs::Quat(1, 0, 0, 0), kShowcaseSeconds, rs::TweenSpace::Local)
        .setEase(rs::Ease::OutSine)
        .onComplete(land);
}

void OptimusTailPart::BakeOffset() {
    // Resets all four offsets, so a pair with a missing node keeps 0 and its pivot stays directly
    // below the axle.
    tireOffset.assign(4, 0.0f);
    for (size_t k = 0; k < 4; ++k) {
        rs::Transform* a = nodeAt(pivotPair, Car::PivotPair::Inner(k));
        rs::Transform* b = nodeAt(pivotPair, Car::PivotPair::Pivot(k));
        // The signed distance is measured along world X and later multiplied along the tail's
        // right axis, so bake with the tail unturned and at default size.
        if (a && b) tireOffset[k] = b->position().x - a->position().x;
    }
}
