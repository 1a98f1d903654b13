/*
 * Takes a part from the road to its place on a car. Creation prepares the material and the mesh
 * centre once, and each way onto a car makes sure of it first. Body parts fly through two tween
 * stages, holder to camera and then part to car, while tire parts are multiplied into a set and
 * handed to the car. Both ways end by giving the car the part's info, and a rival's part goes to
 * the duel opponent without animation.
 */
#include "game/car/VehiclePart.h"

#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/car/Car.h"
#include "game/car/CarRender.h"
#include "game/car/CartPartSO.h"
#include "game/core/GameContent.h"
#include "game/runner/CameraCon.h"
#include "game/runner/MapSoloQueue.h"
#include "game/track/ProjectileManager.h"

const int VehiclePart::SHINY = rs::Shader::propertyToId("_Shiny");

// The node named by the content wins; with none, or one without a renderer, the search falls to
// this object's children.
rs::MeshRenderer* VehiclePart::renderer() const {
    if (rs::MeshRenderer* r = RendererOn(rend.get())) return r;
    return gameObject().getComponentInChildren<rs::MeshRenderer>(true);
}

void VehiclePart::awake() { ensureCreated(); }

// May be called repeatedly: created_ lets the setup run once, and later calls only hand the kept
// material back to slot 0. A part without a renderer still counts as created, with a null
// material.
void VehiclePart::ensureCreated() {
    rs::MeshRenderer* r = renderer();
    if (created_) {
        KeepMaterial(r, 0, material);
        return;
    }
    created_ = true;
    if (!r) return;
    material = r->material(0);
    // The centre goes from mesh space to world and then into this part's space. With an unrotated,
    // unscaled renderer node at (0, 1, 0) and a mesh centre of (0, 0.5, 0), the offset is (0, 1.5,
    // 0).
    if (r->mesh)
        offsetToRoot = transform().inverseTransformPoint(r->transform().transformPoint(r->mesh->boundsCenter()));
    if (material) material->setFloat(SHINY, 0.0f);
}

std::vector<rs::Ref<rs::GameObject>> VehiclePart::makeTireSet() {
    std::vector<rs::Ref<rs::GameObject>> list{&gameObject()};
    const GameContent* content = engine().findSystem<GameContent>();
    const std::string name = CartPartSO::GetPart(vehiclePartType);
    // Starts at 1 because this part is already the first wheel, so three copies complete the four.
    for (int i = 1; i < kTireCount; ++i) {
        rs::GameObject* copy = nullptr;
        if (content && !name.empty()) {
            copy = &content->instantiate(name);
        } else {
            // No template to copy: the same mesh and material on a bare node.
            copy = &engine().createGameObject(gameObject().name());
            copy->transform().setLocalScale(transform().localScale());
            if (rs::MeshRenderer* r = renderer()) copy->addComponent<rs::MeshRenderer>(r->mesh, r->sharedMaterial(0));
            VehiclePart& p = copy->addComponent<VehiclePart>();
            p.vehiclePartType = vehiclePartType;
            p.isTirePart = isTirePart;
        }
        copy->transform().setPosition(kTireParking);
        list.emplace_back(copy);
    }
    return list;
}

void VehiclePart::AttachToCar() {
    ensureCreated();
    // InstaLock assigns the part info itself, hence the early return. On a map that is no duel, or
    // has no opponent car, nothing happens.
    if (isRIvalPArt) {
        auto* duel = dynamic_cast<MapSoloQueue*>(MapInstance::Cur.get());
        if (Car* rival = duel ? duel->opponentCar.get() : nullptr) InstaLock(*rival);
        return;
    }
    Car* car = Car::cur.get();
    if (!car) return;
    if (isTirePart) {
        transform().setParent(nullptr, true);
        car->ReplaceTire(makeTireSet());
    } else {
        if (!data) data = CarPartDetail{};
        Blink(*car);
    }
    // For a body part this runs as the flight begins; ActionOnAddPArt follows only on landing,
    // about 0.52 + 0.64 = 1.16 seconds later when the showcase is used.
    car->AssignPartInfo(*this);
}

VehiclePart* VehiclePart::Blink(Car& car) {
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<Car> target(&car);
    rs::Ref<VehiclePart> self(this);
    // Runs after the showcase flight, by which time the part or the car may be gone, so it holds
    // Refs and looks both up again.
    auto land = [self, target]() {
        VehiclePart* part = self.get();
        Car* c = target.get();
        if (!part || !c || !c->bodyTrans) return;
        rs::Transform& t = part->transform();
        t.setParent(&c->bodyTrans->transform(), true);
        const CarPartDetail d = part->Cpd();
        rs::TweenManager& tm = part->engine().system<rs::TweenManager>();
        tm.moveLocal(t, d.localPosition, kLandSeconds).setEase(rs::Ease::InQuad);
        tm.rotate(t, rs::quatFromEuler(d.localRotation), kLandSeconds, rs::TweenSpace::Local)
            .setEase(rs::Ease::InQuint);
        // The three landing tweens last equally long; only this one carries the completion, so the
        // car is told once.
        tm.scale(t, d.localScale, kLandSeconds).setEase(rs::Ease::InQuad).onComplete([self, target]() {
            VehiclePart* p = self.get();
            Car* onCar = target.get();
            if (!p || !onCar) return;
            onCar->ActionOnAddPArt(p->vehiclePartType);
            // Scales the mesh-centre offset with the car body: an offset of (0, 0.5, 0) and a
            // factor of 2 put the flare one unit above the part's origin.
            const float mul = Car::cur ? Car::cur->GetBodyMul() : 1.0f;
            if (ProjectileManager::ins)
                ProjectileManager::ins->Pop(ProjectileType::RayFlare, p->transform().position() + p->offsetToRoot * mul);
            if (AudioManager::ins) {
                AudioManager::ins->PlaySound(SoundType::AttachItem);
                AudioManager::ins->MakeVibrate(rs::HapticKind::MediumImpact);
            }
        });
    };

    rs::Transform* holder = transform().parent();
    rs::Transform* showcase = CameraCon::ShowcaseAnchor();
    if (!holder || !showcase) {
        // Nowhere to show it: straight onto the car.
        land();
        return this;
    }
    // The holder is what flies, carrying the part with it. Its local position, scale and rotation
    // all ease to identity, so it ends exactly on the anchor.
    holder->setParent(showcase, true);
    tweens.moveLocal(*holder, rs::Vec3(0), kShowcaseSeconds).setEase(rs::Ease::OutSine);
    tweens.scale(*holder, rs::Vec3(1), kShowcaseSeconds).setEase(rs::Ease::OutSine);
    tweens.rotate(*holder, rs::Quat(1, 0, 0, 0), kShowcaseSeconds, rs::TweenSpace::Local)
        .setEase(rs::Ease::OutSine)
        .onComplete(land);
    return this;
}

// The info is assigned even when the car has no body transform; a body part then just stays where
// it is.
void VehiclePart::InstaLock(Car& car) {
    ensureCreated();
    if (!data) data = CarPartDetail{};
    if (isTirePart) {
        car.InstaTire(makeTireSet());
    } else if (car.bodyTrans) {
        seatUnder(car.bodyTrans->transform());
    }
    car.AssignPartInfo(*this);
}

void VehiclePart::seatUnder(rs::Transform& mount) {
    if (!data) data = CarPartDetail{};
    rs::Transform& t = transform();
    // The parent must change first, since the three values below are relative to the mount.
    t.setParent(&mount, true);
    t.setLocalPosition(data->localPosition);
    t.setLocalEulerAngles(data->localRotation);
    t.setLocalScale(data->localScale);
}

// The shine rises for 0.34 seconds and falls for 0.52, ending at 0, the value set at creation. The
// writer shares ownership of the material, so a late tween step still has one to write to.
void VehiclePart::Flashy() {
    ensureCreated();
    if (!material) return;
    std::shared_ptr<rs::Material> mat = material;
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    rs::Ref<rs::GameObject> owner(&gameObject());
    auto write = [mat](float v) { mat->setFloat(SHINY, v); };
    tweens.fromTo<float>(0.0f, 1.0f, 0.34, write)
        .setEase(rs::Ease::OutSine)
        .setLink(gameObject())
        .onComplete([owner, write]() {
            if (!owner) return;
            owner->engine()
                .system<rs::TweenManager>()
                .fromTo<float>(1.0f, 0.0f, 0.52, write)
                .setEase(rs::Ease::InQuad)
                .setLink(*owner);
        });
}

void VehiclePart::GetPoint() {
    rs::MeshRenderer* r = renderer();
    if (!r || !r->mesh) return;
    offsetToRoot = r->transform().transformPoint(r->mesh->boundsCenter());
    std::ostringstream text;
    text << "GET POINT (" << offsetToRoot.x << ", " << offsetToRoot.y << ", " << offsetToRoot.z << ")";
    // The editor's cyan ray has no place in a running game; the log line is the aid.
    rs::log::info(text.str());
}
