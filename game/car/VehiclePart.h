#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/CarPartDetail.h"
#include "game/car/CarTypes.h"

class Car;

// A part on the road or on a car: a body piece, a gun or a set of tires. It reaches a car in one
// of three ways: the flying blink (body parts), the tire swap (tire parts) or an instant lock.
//
// Renderer fields name a node; its MeshRenderer is used (a ShapeRenderer makes one when it wakes,
// after content fields are read, so the node is the reference content can give).
class VehiclePart : public rs::Component {
public:
    static constexpr float kShowcaseSeconds = 0.52f;
    static constexpr float kLandSeconds = 0.64f;
    // A tire set is four wheels; the copies wait out of sight until the swap moves them.
    static constexpr int kTireCount = 4;
    inline static const rs::Vec3 kTireParking{0, 0, -100};

    VehiclePartType vehiclePartType = VehiclePartType::Part_1;
    rs::Ref<rs::GameObject> rend;
    bool isTirePart = false;
    bool isRIvalPArt = false;
    bool isGun = false;
    std::vector<rs::Ref<rs::GameObject>> gunRoots;
    bool isWallDestructible = false;

    // Set at creation.
    std::shared_ptr<rs::Material> material;
    rs::Vec3 offsetToRoot{0, 0, 0};
    // Set by the gate, the provider or FetchData before a pick-up; unset means the default detail.
    std::optional<CarPartDetail> data;

    // Shader property id of "_Shiny".
    static const int SHINY;

    static void describe(rs::FieldList<VehiclePart>& f) {
        f.field("vehiclePartType", &VehiclePart::vehiclePartType)
            .field("rend", &VehiclePart::rend)
            .field("isTirePart", &VehiclePart::isTirePart)
            .field("isRIvalPArt", &VehiclePart::isRIvalPArt)
            .field("offsetToRoot", &VehiclePart::offsetToRoot)
            .field("isGun", &VehiclePart::isGun)
            .field("gunRoots", &VehiclePart::gunRoots)
            .field("isWallDestructible", &VehiclePart::isWallDestructible);
    }

    // The creation hook: own material copy, mesh centre, "_Shiny" at 0. Variants extend it.
    void awake() override;

    // `data`, or the default detail when unset.
    CarPartDetail Cpd() const { return data.value_or(CarPartDetail{}); }
    void FetchData(const CarPartDetail& detail) { data = detail; }

    // The pick-up onto the current car (or the rival's car), animated.
    virtual void AttachToCar();
    // Onto `car` at once, no animation.
    virtual void InstaLock(Car& car);
    // A body part flies to the camera's showcase point, then onto `car`'s body.
    VehiclePart* Blink(Car& car);
    // A shine pulse on the part's material.
    void Flashy();
    // Editor aid: `offsetToRoot` from the renderer's world bounds, logged.
    void GetPoint();
    void BlinkTire() {}

    rs::MeshRenderer* renderer() const;

protected:
    // This part first, then three copies of its object parked out of sight.
    std::vector<rs::Ref<rs::GameObject>> makeTireSet();
    void ensureCreated();
    // Puts the part at once where its detail says, under `mount`.
    void seatUnder(rs::Transform& mount);

private:
    bool created_ = false;
};
