#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/car/CarPartDetail.h"
#include "game/car/CarTypes.h"

// The part catalogue: where every part sits on every car model, the templates that show a part in
// a gate and build a car part by part, and the parts that smash zombies. One instance lives in the
// managers' scene for the whole run.
//
// `partHolderList` and `vehiclePartList` are template names; a template's part type is the
// "vehiclePartType" field of the first part component in its tree (read from the template, not
// by building it).
class CartPartSO : public rs::Component {
public:
    inline static rs::Ref<CartPartSO> ins;

    std::vector<CarPartDetail> carPartDetailList;
    std::vector<std::string> partHolderList;
    std::vector<std::string> vehiclePartList;
    std::vector<VehiclePartType> zombieInteractablePartList;

    static void describe(rs::FieldList<CartPartSO>& f) {
        f.field("carPartDetailList", &CartPartSO::carPartDetailList)
            .field("partHolderList", &CartPartSO::partHolderList, rs::templateNames)
            .field("vehiclePartList", &CartPartSO::vehiclePartList, rs::templateNames)
            .field("zombieInteractablePartList", &CartPartSO::zombieInteractablePartList);
    }

    void awake() override;
    void onDestroy() override;

    // Every detail for the car type, in catalogue order (empty without a catalogue).
    static std::vector<CarPartDetail> FetchSuitableParts(CarType carType);
    // Template names; empty when the catalogue has none for the type (do not instantiate then).
    static std::string GetPartHolder(VehiclePartType vehiclePartType);
    static std::string GetPart(VehiclePartType vehiclePartType);
    // The first detail for the pair, or a fresh default record.
    static CarPartDetail GetCarPartDetail(VehiclePartType vehiclePartType, CarType carType);
    // Takes the detail at `index` out of `list` together with every other detail of its category
    // (a None detail leaves alone) and returns it. `index` must be inside the list.
    static CarPartDetail SubtractWithNeighbour(std::vector<CarPartDetail>& list, int index);
    static bool IsZombieSmashAble(VehiclePartType vehiclePartType);

    // The part type a part or holder template carries, if its tree names one.
    static std::optional<VehiclePartType> PartTypeOfTemplate(const std::string& templateName);

private:
    std::string firstTemplateOfType(const std::vector<std::string>& names, VehiclePartType type);

    std::map<std::string, std::optional<VehiclePartType>> templateTypes_;
};
