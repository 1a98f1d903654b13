/*
 * Answers lookups about car parts through static calls that go to the one live catalogue in ins
 * and return empty or default results when there is none. Placement records are searched directly
 * by part type and car type. Template names take a longer way: the template's tree is searched for
 * a part type, and each type found is cached by name.
 */
#include "game/car/CartPartSO.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/GameContent.h"

void CartPartSO::awake() {
    // The latest catalogue to wake becomes the one in use.
    ins = this;
    // The catalogue is loaded with the managers and must outlive every gameplay-scene load.
    engine().dontDestroyOnLoad(gameObject());
    rs::log::info("CAR PART CALLED 2");
}

void CartPartSO::onDestroy() {
    // The check keeps a dying older catalogue from clearing a newer one.
    if (ins.get() == this) ins.reset();
}

std::vector<CarPartDetail> CartPartSO::FetchSuitableParts(CarType carType) {
    std::vector<CarPartDetail> out;
    if (!ins) return out;
    for (const CarPartDetail& d : ins->carPartDetailList)
        if (d.carType == carType) out.push_back(d);
    return out;
}

std::string CartPartSO::GetPartHolder(VehiclePartType vehiclePartType) {
    return ins ? ins->firstTemplateOfType(ins->partHolderList, vehiclePartType) : std::string();
}

std::string CartPartSO::GetPart(VehiclePartType vehiclePartType) {
    return ins ? ins->firstTemplateOfType(ins->vehiclePartList, vehiclePartType) : std::string();
}

CarPartDetail CartPartSO::GetCarPartDetail(VehiclePartType vehiclePartType, CarType carType) {
    if (ins)
        for (const CarPartDetail& d : ins->carPartDetailList)
            if (d.vehiclePartType == vehiclePartType && d.carType == carType) return d;
    // A miss looks just like a stored default record, so the caller can't tell the two apart.
    return CarPartDetail{};
}

CarPartDetail CartPartSO::SubtractWithNeighbour(std::vector<CarPartDetail>& list, int index) {
    // Copied, not referenced, because the erase below would leave a reference dangling while the
    // category is still being compared. An index outside the list makes at() throw.
    const CarPartDetail drawn = list.at(static_cast<size_t>(index));
    if (drawn.carCategory == CarCategory::None) {
        list.erase(list.begin() + index);
        return drawn;
    }
    // This removes the drawn detail too, as it matches itself. Drawing index 0 from categories A,
    // B, A, None leaves B, None.
    std::erase_if(list, [&](const CarPartDetail& d) { return d.carCategory == drawn.carCategory; });
    return drawn;
}

bool CartPartSO::IsZombieSmashAble(VehiclePartType vehiclePartType) {
    if (!ins) return false;
    const auto& list = ins->zombieInteractablePartList;
    return std::find(list.begin(), list.end(), vehiclePartType) != list.end();
}

namespace {
std::optional<VehiclePartType> partTypeIn(const rs::TemplateLibrary& library, const rs::TemplateNode& node,
                                          int depth) {
    // Includes and children both add to the depth, so templates that include each other end here
    // instead of recursing forever.
    if (depth > 16) return std::nullopt;
    for (const rs::TemplateComponent& c : node.components) {
        auto it = c.fields.find("vehiclePartType");
        if (it == c.fields.end() || !it->is_string()) continue;
        // A name that matches no enum value doesn't end the search; the next component is tried.
        for (const auto& n : enumNames(VehiclePartType{}))
            if (n.name == it->get_ref<const std::string&>()) return n.value;
    }
    // A node's own components come first, then its include, then its children, so a type set on
    // the node overrides an included one.
    if (!node.include.empty())
        if (const rs::Template* included = library.find(node.include))
            if (auto t = partTypeIn(library, included->root, depth + 1)) return t;
    for (const rs::TemplateNode& child : node.children)
        if (auto t = partTypeIn(library, child, depth + 1)) return t;
    return std::nullopt;
}
}  // namespace

std::optional<VehiclePartType> CartPartSO::PartTypeOfTemplate(const std::string& templateName) {
    // No engine, no content and an unknown template all give the same empty answer.
    if (!rs::Engine::hasCurrent()) return std::nullopt;
    GameContent* content = rs::Engine::current().findSystem<GameContent>();
    if (!content) return std::nullopt;
    const rs::Template* t = content->templates().find(templateName);
    return t ? partTypeIn(content->templates(), t->root, 0) : std::nullopt;
}

std::string CartPartSO::firstTemplateOfType(const std::vector<std::string>& names, VehiclePartType type) {
    for (const std::string& name : names) {
        // Only answers are remembered: content may load after the catalogue wakes.
        auto it = templateTypes_.find(name);
        std::optional<VehiclePartType> found = it != templateTypes_.end() ? it->second : PartTypeOfTemplate(name);
        if (found && it == templateTypes_.end()) templateTypes_.emplace(name, found);
        // An empty result never equals a type, so unresolved names are passed over. List order
        // decides between templates of the same type.
        if (found == type) return name;
    }
    return {};
}
