/*
 * Runs one car: its size, fitted parts, wheels, steering and suspension. Setup in awake records
 * rest offsets and starts a looping spin per wheel; later size changes tween a value and rebuild
 * the pose from those offsets, so SetupFormula has to come before them. Wheel swaps keep
 * tireRootTransList and tireTweenList in step by index, and spinScale_ carries the current spin
 * speed over to newly fitted wheels. The attach spin and steering both write the car's rotation,
 * so isEffectPlaying holds steering back while the spin runs. Switching the spring moves the body
 * between physics and tweened rest poses.
 */
#include "game/car/Car.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Shader.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/CartPartSO.h"
#include "game/car/VehiclePart.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/Reach.h"
#include "game/core/Variables.h"
#include "game/runner/CameraCon.h"
#include "game/track/ProjectileManager.h"

// These ids are resolved during static initialisation, so propertyToId has to work before any car
// or engine object exists.
const int Car::EMIT_COLOR = rs::Shader::propertyToId("_Emit_color");
const int Car::KEY = rs::Shader::propertyToId("_glitter_strength");
const int Car::GLB_COLOR_2 = rs::Shader::propertyToId("GLB_COLOR_2");

void Car::describe(rs::FieldList<Car>& f) {
    // Run-time state such as curColor, isDirty and spinScale_ is not listed, so it is not
    // reachable through these names.
    f.field("carType", &Car::carType)
        .field("bodyTrans", &Car::bodyTrans)
        .field("rootBodyPos", &Car::rootBodyPos)
        .field("rotatePivot", &Car::rotatePivot)
        .field("tireRootTransList", &Car::tireRootTransList)
        .field("isRightTire", &Car::isRightTire)
        .field("tireTransList", &Car::tireTransList)
        .field("carRootSpringTransList", &Car::carRootSpringTransList)
        .field("pivotPair", &Car::pivotPair)
        .field("centerPipe", &Car::centerPipe)
        .field("curTirePart", &Car::curTirePart)
        .field("carDefaultValue", &Car::carDefaultValue)
        .field("tireDefaultValue", &Car::tireDefaultValue)
        .field("rotateSpeed", &Car::rotateSpeed)
        .field("maxAngle", &Car::maxAngle)
        .field("maxDist", &Car::maxDist)
        .field("isRotateOnPartAttach", &Car::isRotateOnPartAttach)
        .field("isSpring", &Car::isSpring)
        .field("springStrength", &Car::springStrength)
        .field("springDamper", &Car::springDamper)
        .field("suspensionRestDis", &Car::suspensionRestDis)
        .field("colliderCenter", &Car::colliderCenter)
        .field("colliderSize", &Car::colliderSize)
        .field("defaultColor", &Car::defaultColor)
        .field("rend", &Car::rend)
        .field("matIndex", &Car::matIndex)
        .field("subRend", &Car::subRend)
        .field("subMatIndex", &Car::subMatIndex)
        .field("cleanMaterial", &Car::cleanMaterial)
        .field("subCleanMat", &Car::subCleanMat)
        .field("isCarBackLight", &Car::isCarBackLight)
        .field("carBackLightRend", &Car::carBackLightRend)
        .field("offBackLightColor", &Car::offBackLightColor)
        .field("onBackLightColor", &Car::onBackLightColor)
        .field("carTrailObjects", &Car::carTrailObjects)
        .field("megaJumpStuff", &Car::megaJumpStuff)
        .field("backRainbowObject", &Car::backRainbowObject)
        .field("twinkleObject", &Car::twinkleObject)
        .field("crownObject", &Car::crownObject)
        .field("stickerRend", &Car::stickerRend)
        .field("camBrushRestTrans", &Car::camBrushRestTrans)
        .field("camGlassCleanRestTrans", &Car::camGlassCleanRestTrans)
        .field("camStickerRest", &Car::camStickerRest)
        .field("needToBrushObject", &Car::needToBrushObject)
        .field("needToBrushRend", &Car::needToBrushRend)
        .field("glassObject", &Car::glassObject)
        .field("glassRend", &Car::glassRend);
}

// --- Creation --------------------------------------------------------------------------------

void Car::awake() {
    gameObject().setTag(Variables::TAG_CAR);
    // A body added here starts kinematic and without gravity, so the car stays put until
    // switchSpring hands it to physics. A Rigidbody that is already present keeps its own
    // settings.
    if (!gameObject().getComponent<rs::Rigidbody>()) {
        auto& body = gameObject().addComponent<rs::Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
    }
    carRigid = gameObject().getComponent<rs::Rigidbody>();
    if (!gameObject().getComponent<rs::BoxCollider>()) {
        auto& box = gameObject().addComponent<rs::BoxCollider>();
        box.center = colliderCenter;
        box.size = colliderSize;
    }

    buildMaterials();
    Refresh();
    tireTweenList.clear();
    // An empty wheel slot still gets an empty tween, because the two lists are matched by index.
    for (const auto& wheel : tireRootTransList)
        tireTweenList.push_back(wheel ? makeSpinTween(wheel->transform(), spinScale_) : rs::Tween());
    EnableCarTrail(true);
    SetupFormula();
}

void Car::start() {
    keepMaterials();
    if (needToBrushObject) needToBrushObject->setActive(false);
}

// Turns the wheel endlessly around its own x axis, on top of the rotation it has at the moment of
// the call. The wheel must therefore already be in its rest rotation. Since 360 degrees equals 0,
// each restart is seamless, and linear easing keeps the speed constant. A timeScale of 0.5 makes a
// turn last twice kSpinTurnSeconds.
rs::Tween Car::makeSpinTween(rs::Transform& wheel, double timeScale) {
    rs::Ref<rs::GameObject> node(&wheel.gameObject());
    const rs::Quat base = wheel.localRotation();
    return tweensOf(*this)
        .fromTo<float>(0.0f, 360.0f, kSpinTurnSeconds,
                       [node, base](float angle) {
                           // The lambda holds a reference that can turn empty, so a wheel that is
                           // gone is skipped instead of dereferenced.
                           if (node)
                               node->transform().setLocalRotation(
                                   base * glm::angleAxis(glm::radians(angle), rs::Vec3(1, 0, 0)));
                       })
        .setEase(rs::Ease::Linear)
        .setLoops(-1, rs::LoopType::Restart)
        .setLink(wheel.gameObject())
        .setTimeScale(timeScale);
}

// --- Size values -----------------------------------------------------------------------------

void Car::SetupFormula() {
    // Everything measured here is the unscaled pose that HandleCarValue multiplies. Heights and
    // offsets are read along the world axes but applied along the car's own axes, so the two agree
    // when the car stands unrotated at this point.
    if (rotatePivot) rootRotatePivotPos = rotatePivot->transform().localPosition();
    carValue = carDefaultValue;
    tireValue = tireDefaultValue;
    if (bodyTrans) {
        const rs::Vec3 body = bodyTrans->transform().position();
        const rs::Vec3 root = transform().position();
        defaultHeight = body.y - root.y;
        defaultOffsetBodyFromRoot = body.z - root.z;
    }
    tireOffset.assign(4, 0.0f);
    for (size_t k = 0; k < 4; ++k) {
        rs::Transform* a = nodeAt(pivotPair, PivotPair::Inner(k));
        rs::Transform* b = nodeAt(pivotPair, PivotPair::Pivot(k));
        // The sign keeps the side: a pivot at x = -0.8 with its inner node at 0 gives -0.8, and
        // scaling by 1.5 moves it outward to -1.2. If either node is absent the offset stays 0,
        // which puts the pivot on the axle centre.
        if (a && b) tireOffset[k] = b->position().x - a->position().x;
    }
    defaultSpringStrength = springStrength;
    defaultSpringDamper = springDamper;
    defaultSuspensionRestDist = suspensionRestDis;
}

// Start and target are fixed before the tween begins, and each step writes an interpolated value
// and then rebuilds the pose. From 1 to 2, t = 0.5 stores 1.5. The member pointer lets body and
// tire sizes share this path.
void Car::tweenSizeValue(float Car::*sizeValue, float value, Formula formula) {
    const float root = this->*sizeValue;
    const float target = ApplyFormula(root, value, formula);
    rs::Ref<Car> self(this);
    tweensOf(*this)
        .fromTo<float>(0.0f, 1.0f, kFormulaSeconds,
                       [self, sizeValue, root, target](float t) {
                           if (!self) return;
                           // Clamping t keeps the stored size between root and target.
                           self.get()->*sizeValue = root + std::clamp(t, 0.0f, 1.0f) * (target - root);
                           self->HandleCarValue();
                       })
        .setEase(rs::Ease::Linear)
        .setLink(gameObject());
}

void Car::FormulaProCar(float value, Formula formula) { tweenSizeValue(&Car::carValue, value, formula); }

void Car::FormulaProTire(float value, Formula formula) { tweenSizeValue(&Car::tireValue, value, formula); }

// Rebuilds the whole pose from the stored defaults, not from the previous pose, so repeated calls
// do not accumulate error. Both default values must be non-zero because they are divisors. With
// carValue 3 over a default of 2 and the tire at its default, b is 1.5, w is 1 and m is 1.5.
void Car::HandleCarValue() {
    const float b = carValue / carDefaultValue;
    const float w = tireValue / tireDefaultValue;
    const float m = std::max(b, w);
    const rs::Transform& car = transform();
    const rs::Vec3 right = car.right(), forward = car.forward(), up = car.up();

    // Body height follows the wheel scale, so bigger wheels lift the body, while the forward
    // offset follows the body scale.
    if (bodyTrans)
        bodyTrans->transform().setPosition(car.position() + forward * (b * defaultOffsetBodyFromRoot) +
                                           up * (w * defaultHeight));

    // The wheel pivots stand on the ground plane, spread from their axle centre by the larger scale.
    for (size_t k = 0; k < 4 && k < tireOffset.size(); ++k) {
        rs::Transform* pivot = nodeAt(pivotPair, PivotPair::Pivot(k));
        rs::Transform* axle = nodeAt(pivotPair, PivotPair::Axle(k));
        if (!pivot || !axle) continue;
        const rs::Vec3 p = axle->position();
        const float s = m * tireOffset[k];
        pivot->setPosition(rs::Vec3(p.x + right.x * s, right.y * s, p.z + right.z * s));
    }
    for (const auto& t : tireTransList)
        if (t) t->transform().setLocalScale(rs::Vec3(w));
    // Dividing by b cancels the body scale for a pipe that sits under a node scaled by b, leaving
    // a net scale of w.
    for (const auto& pipe : centerPipe)
        if (pipe) pipe->transform().setLocalScale(rs::Vec3(w / b));
    if (bodyTrans) bodyTrans->transform().setLocalScale(rs::Vec3(b));
    if (rotatePivot) rotatePivot->transform().setLocalPosition(rootRotatePivotPos * b);
}

// --- Parts -----------------------------------------------------------------------------------

void Car::AssignPartInfo(VehiclePart& part) {
    // The new type has to be appended before duplicates are handled. Refitting A in [A, B] gives
    // [A, B, A], and removing the first match leaves [B, A]; the newest entry survives.
    currentEquipPartList.push_back(part.vehiclePartType);
    HandleDuplicateCategory(part);
}

// Keeps at most one held part per category by dropping the earlier ones before adding the new one.
// Parts of category None skip this and pile up. Only the lists change here; the replaced object
// itself is not hidden or destroyed.
void Car::HandleDuplicateCategory(VehiclePart& part) {
    const CarCategory category = part.Cpd().carCategory;
    if (category != CarCategory::None) {
        // The index advances only past entries that stay, since erasing shifts the next entry into
        // the current position.
        for (size_t i = 0; i < currentPartList.size();) {
            VehiclePart* held = currentPartList[i].get();
            if (!held || held->Cpd().carCategory != category) {
                ++i;
                continue;
            }
            const VehiclePartType replaced = held->vehiclePartType;
            currentPartList.erase(currentPartList.begin() + static_cast<long>(i));
            auto first = std::find(currentEquipPartList.begin(), currentEquipPartList.end(), replaced);
            if (first != currentEquipPartList.end()) currentEquipPartList.erase(first);
        }
    }
    currentPartList.emplace_back(&part);
}

CarPartDetail Car::GetRandomCarPartDetail() {
    // The suitable parts are fetched on the first draw and kept, so later draws work on the same
    // list.
    if (!randomPart) randomPart = CartPartSO::FetchSuitableParts(carType);
    if (randomPart->empty()) {
        // More auto-filled gates than the catalogue can serve: a default part rather than a crash.
        rs::log::warning("no part left to draw for this car");
        return CarPartDetail{};
    }
    const int index = engine().random().range(0, static_cast<int>(randomPart->size()));
    return CartPartSO::SubtractWithNeighbour(*randomPart, index);
}

void Car::ActionOnAddPArt(VehiclePartType) {
    rs::TweenManager& tweens = tweensOf(*this);
    if (isRotateOnPartAttach) {
        // RotateCar returns early while this is set; otherwise it would overwrite the yaw that the
        // tween is turning. The completion callback clears it.
        isEffectPlaying = true;
        rs::Ref<Car> self(this);
        // The end angle equals the start angle modulo 360, so Beyond360 is needed to get a full
        // turn instead of no movement.
        tweens
            .rotate(transform(), transform().eulerAngles() + rs::Vec3(0, 360, 0), kAttachSpinSeconds, rs::RotateMode::Beyond360,
                    rs::TweenSpace::Local)
            .setEase(rs::Ease::OutSine)
            .onComplete([self]() {
                if (self) self->isEffectPlaying = false;
            });
    } else if (bodyTrans) {
        tweens.punch(bodyTrans->transform(), rs::TransformProperty::Position, rs::Vec3(0, 0.18f, 0), 0.46, 10.0f,
                     0.42f);
    }
}

// --- Tires -----------------------------------------------------------------------------------

void Car::shrinkOldTire(rs::Transform& old) {
    // The old wheel is deactivated after it has shrunk, not destroyed. The callback holds a
    // reference to the object because it runs later.
    rs::Ref<rs::GameObject> oldObject(&old.gameObject());
    tweensOf(*this).scale(old, rs::Vec3(0), kTireShrinkSeconds).onComplete([oldObject]() {
        if (oldObject) oldObject->setActive(false);
    });
}

// Each of the four new wheels: the old one shrinks away, the new one flies to the showcase anchor,
// lands where the old one was, then settles (the car reacts once, a flare pops, it spins).
void Car::ReplaceTire(const std::vector<rs::Ref<rs::GameObject>>& list) {
    // An empty first entry cancels the whole swap, even if later entries are filled.
    if (list.empty() || !list[0]) return;
    if (auto* first = list[0]->getComponent<VehiclePart>()) curTirePart = first->vehiclePartType;
    const float mul = carType == CarType::Porsche ? kPorscheTireScale : 1.0f;
    // Shared by the callbacks of all four wheels, so the first to settle triggers the car's
    // reaction, sound and vibration, and the others skip them.
    auto reacted = std::make_shared<bool>(false);
    rs::TweenManager& tweens = tweensOf(*this);
    rs::Transform* showcase = CameraCon::ShowcaseAnchor();
    rs::Ref<Car> self(this);
    tireRootTransList.resize(std::max<size_t>(tireRootTransList.size(), 4));
    tireTweenList.resize(tireRootTransList.size());

    for (size_t i = 0; i < 4 && i < list.size(); ++i) {
        if (!list[i]) continue;
        // The running spin is stopped before the old pose is read, so the slot is free for the new
        // wheel's own spin.
        tireTweenList[i].kill();
        rs::Transform* old = nodeOf(tireRootTransList[i]);
        rs::Transform* parent = old ? old->parent() : nullptr;
        // The landing pose is copied now, because the old wheel is about to shrink and its slot is
        // overwritten below. An empty slot gives a zero pose and no parent.
        const rs::Vec3 oldPos = old ? old->localPosition() : rs::Vec3(0);
        const rs::Vec3 oldEuler = old ? old->localEulerAngles() : rs::Vec3(0);
        if (old) shrinkOldTire(*old);
        rs::Transform& fresh = list[i]->transform();
        tireRootTransList[i] = list[i];
        const bool right = i < isRightTire.size() && isRightTire[i];
        rs::Ref<rs::GameObject> wheel = list[i];
        rs::Ref<rs::GameObject> parentRef(parent ? &parent->gameObject() : nullptr);

        auto settle = [self, wheel, i, mul, right, reacted]() {
            Car* car = self.get();
            if (!car || !wheel) return;
            if (!*reacted) {
                *reacted = true;
                auto* part = wheel->getComponent<VehiclePart>();
                car->ActionOnAddPArt(part ? part->vehiclePartType : car->curTirePart);
                if (AudioManager::ins) {
                    AudioManager::ins->PlaySound(SoundType::AttachItem);
                    AudioManager::ins->MakeVibrate(rs::HapticKind::MediumImpact);
                }
            }
            rs::Transform& t = wheel->transform();
            // The landing tween ends at positive mul on both sides. Wheels not marked as right are
            // flipped here by a negative scale on all three axes.
            t.setLocalScale(rs::Vec3(right ? mul : -mul));
            // The rotation is reset before makeSpinTween, which takes the current rotation as its
            // base.
            t.setLocalRotation(rs::Quat(1, 0, 0, 0));
            if (ProjectileManager::ins) ProjectileManager::ins->Pop(ProjectileType::RayFlare, t.position());
            // If another swap has since put a different wheel in this slot, the late callback must
            // not install a spin for the outdated one.
            if (i < car->tireTweenList.size() && car->tireRootTransList[i] == wheel)
                car->tireTweenList[i] = car->makeSpinTween(t, car->spinScale_);
        };
        // Second leg of the flight: back under the old wheel's parent, then position, rotation and
        // scale run for the same duration. The settle step hangs on the scale tween alone so it
        // runs once per wheel.
        auto land = [self, wheel, parentRef, oldPos, oldEuler, mul, settle]() {
            if (!self || !wheel) return;
            rs::Transform& t = wheel->transform();
            if (parentRef) ExtensionMethodUltimate::SetParentWithMultiParetn(t, parentRef->transform(), true);
            rs::TweenManager& tm = self->engine().system<rs::TweenManager>();
            tm.moveLocal(t, oldPos, kTireLandSeconds).setEase(rs::Ease::InQuad);
            tm.rotate(t, rs::quatFromEuler(oldEuler), kTireLandSeconds, rs::TweenSpace::Local).setEase(rs::Ease::InQuad);
            tm.scale(t, rs::Vec3(mul), kTireLandSeconds).setEase(rs::Ease::InQuad).onComplete(settle);
        };

        // Without a showcase anchor the first leg is skipped and the wheel goes straight to its
        // landing.
        if (!showcase) {
            land();
            continue;
        }
        // Fly to the showcase: to a random point near its centre, upright.
        fresh.setParent(showcase, true);
        rs::Random& random = engine().random();
        const rs::Vec3 jitter(random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f));
        const float len = glm::length(jitter);
        // Vectors longer than 1 are shortened to 1, which keeps the point inside a sphere of
        // radius kTireShowcaseJitter. For (1, 1, 1) the length is about 1.73, giving about 0.58
        // per axis before scaling.
        const rs::Vec3 near = (len > 1.0f ? jitter / len : jitter) * kTireShowcaseJitter;
        tweens.moveLocal(fresh, near, kTireShowcaseSeconds).setEase(rs::Ease::OutSine);
        tweens.rotate(fresh, rs::Quat(1, 0, 0, 0), kTireShowcaseSeconds, rs::TweenSpace::Local)
            .setEase(rs::Ease::OutSine)
            .onComplete(land);
    }
}

// The immediate counterpart of ReplaceTire: no flight, sound or reaction. Each new wheel takes
// over the old one's parent, position and rotation, but not its scale.
void Car::InstaTire(const std::vector<rs::Ref<rs::GameObject>>& list) {
    tireRootTransList.resize(std::max<size_t>(tireRootTransList.size(), 4));
    tireTweenList.resize(tireRootTransList.size());
    if (!list.empty() && list[0])
        if (auto* first = list[0]->getComponent<VehiclePart>()) curTirePart = first->vehiclePartType;
    for (size_t i = 0; i < 4 && i < list.size(); ++i) {
        if (!list[i]) continue;
        rs::Transform* old = nodeOf(tireRootTransList[i]);
        rs::Transform& fresh = list[i]->transform();
        tireRootTransList[i] = list[i];
        // With no earlier wheel there is no pose to copy, so the new one is just recorded in the
        // slot.
        if (!old) continue;
        fresh.setParent(old->parent(), true);
        fresh.setLocalPosition(old->localPosition());
        fresh.setLocalRotation(old->localRotation());
        old->gameObject().setActive(false);
        // The spin follows the wheel on show, at the same speed.
        tireTweenList[i].kill();
        tireTweenList[i] = makeSpinTween(fresh, spinScale_);
    }
}

// Ends the spins for good, unlike PauseTire, which sets their time scale to 0 so they can resume.
void Car::StopTire() {
    for (rs::Tween& t : tireTweenList) t.kill();
    EnableCarTrail(false);
}

// Resuming sets the speed to 1, not to whatever it was before the pause.
void Car::PauseTire(bool isPause) { SetTireSpeed(isPause ? 0.0f : 1.0f); }

void Car::SetTireSpeed(float per) {
    // Remembered so that wheels fitted later start at the same speed, including 0 during a pause.
    spinScale_ = per;
    for (rs::Tween& t : tireTweenList) t.setTimeScale(per);
}

// --- Steering --------------------------------------------------------------------------------

void Car::RotateCar(float tarSide, float curSide) {
    // Eases the yaw toward a share of the steering angle. The angle grows with the sideways gap:
    // with maxDist 2 and maxAngle 30, a gap of 1 gives 15 degrees. It is not capped, and maxDist
    // must not be 0.
    if (isEffectPlaying) return;
    const float target = (tarSide - curSide) / maxDist * maxAngle;
    const float a = std::min(std::abs(curCarAngle - target) / kSteerGapDegrees, 1.0f);
    const float dt = static_cast<float>(engine().time().deltaTime);
    // The cubic term raises the turn rate from 1 to 2 times rotateSpeed as the gap widens; a = 0.5
    // gives 1.125. Capping k at 1 stops a long frame from overshooting.
    const float k = std::clamp(dt * rotateSpeed * (a * a * a + 1.0f), 0.0f, 1.0f);
    curCarAngle += (target * kBodyYawShare - curCarAngle) * k;
    // The front wheels get the steering angle minus the body yaw, so under a car turned by
    // curCarAngle they point at the full target.
    for (size_t i = 0; i < 2; ++i)
        if (rs::Transform* t = nodeAt(tireTransList, i)) t->setLocalEulerAngles(rs::Vec3(0, target - curCarAngle, 0));
    transform().setLocalEulerAngles(rs::Vec3(0, curCarAngle, 0));
}

// --- Spring ----------------------------------------------------------------------------------

void Car::EnableSpring(bool isOn) { switchSpring(isOn, 2); }

// On lets gravity and forces move the body. Off makes it kinematic again and eases the body and up
// to two front wheels back to rest.
void Car::switchSpring(bool isOn, size_t frontTires) {
    isSpring = isOn;
    if (carRigid) {
        carRigid->useGravity = isOn;
        carRigid->isKinematic = !isOn;
    }
    if (isOn) return;
    // Earlier settle tweens are stopped first so that two of them never drive the same node.
    for (rs::Tween* t : {&bodyTween, &subBodyTween, &tireTween, &subTireTween}) t->kill();
    rs::TweenManager& tweens = tweensOf(*this);
    if (bodyTrans && rootBodyPos) {
        const rs::Transform& rest = rootBodyPos->transform();
        bodyTween = tweens.moveLocal(bodyTrans->transform(), rest.localPosition(), kSpringSettleSeconds)
                        .setEase(rs::Ease::Linear);
        subBodyTween = tweens.rotate(bodyTrans->transform(), rest.localRotation(), kSpringSettleSeconds,
                                     rs::TweenSpace::Local)
                           .setEase(rs::Ease::Linear);
    }
    rs::Tween* settles[] = {&tireTween, &subTireTween};
    for (size_t i = 0; i < std::min<size_t>(frontTires, 2); ++i)
        if (rs::Transform* t = nodeAt(tireTransList, i))
            *settles[i] = tweens.rotate(*t, rs::Quat(1, 0, 0, 0), kSpringSettleSeconds, rs::TweenSpace::Local)
                              .setEase(rs::Ease::Linear);
}

// Applies a damped spring along the wheel's up axis. With rest length 0.5, distance 0.4, strength
// 100, damper 10 and an upward speed of 0.2, the force is 10 - 2 = 8. Beyond the rest length the
// spring term turns negative and pulls down.
void Car::AddSpringForce(int index) {
    rs::Transform* topNode = nodeAt(carRootSpringTransList, static_cast<size_t>(index));
    rs::Transform* wheel = nodeAt(tireTransList, static_cast<size_t>(index));
    if (!topNode || !wheel || !carRigid) return;
    const rs::Vec3 top = topNode->position(), bottom = wheel->position();
    const rs::Vec3 up = wheel->up();
    const rs::Vec3 v = carRigid->getPointVelocity(bottom);
    float d = glm::length(top - bottom);
    // A mount at or below the wheel counts as negative distance, so the push keeps growing: -0.1
    // against a rest length of 0.5 gives a compression of 0.6.
    if (top.y <= bottom.y) d = -d;
    const float force = (suspensionRestDis - d) * springStrength - springDamper * glm::dot(up, v);
    carRigid->addForceAtPosition(up * force, bottom);
}

// Gathers the state that describes this car's look. The part list comes from currentEquipPartList,
// where replaced parts have already been removed.
CarTunningData Car::ConvertToBit() {
    CarTunningData data;
    data.CarType = carType;
    data.PartList = currentEquipPartList;
    data.CurColor = curColor;
    data.IsDirty = isDirty;
    data.curTireType = curTirePart;
    return data;
}
