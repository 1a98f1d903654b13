#pragma once
#include <functional>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/car/CarTypes.h"

class MapSoloQueue;
class VehiclePart;

// One row of a building duel on one lane: two parts of the same kind, floating and turning above
// their stands, each with a side trigger. A car takes the part of the side it drives through;
// only one part per provider is ever handed out.
class Provider : public rs::Component {
public:
    static constexpr float kDefaultTurnSeconds = 5.42f;

    bool istriiger = false;
    rs::Ref<MapSoloQueue> mapSoloQueue;
    float rotateOneRoundTime = kDefaultTurnSeconds;
    rs::Tween rotateTween;
    rs::Ref<VehiclePart> leftPart;
    rs::Ref<VehiclePart> rightPart;
    bool isRivalSide = false;
    rs::Ref<rs::Collider> leftCollider;
    rs::Ref<rs::Collider> rightCollider;
    bool isCorrectOnLEft = false;
    bool isSimpleProvider = false;
    // The row this provider stands for (for the log).
    int rowIndex = 0;

    // Raised whenever an opponent's provider hands out a part. The player's providers do not
    // raise it: the opponent follows its own pickups only.
    inline static std::function<void()> onGetPArt;

    static void describe(rs::FieldList<Provider>& f);

    void start() override;
    // Duel set-up: remembers the map, starts the turn, places both parts on the current car type
    // (swapping their places on a coin flip) and, on the opponent's lane, leaves only the planned
    // side's trigger on.
    void Initialize();
    // Hands out one side's part, once.
    void SetupPart(bool isLeft);
    // The side whose part has this type: left if the left part's type matches, else right.
    VehiclePart* GetTargetPArt(VehiclePartType vehiclePartType) const;
    bool PlannedLeft(VehiclePartType vehiclePartType) const;

private:
    void spin(float degreesPerTurn);
};

// A provider's side trigger: the first car that enters it takes that side's part.
class SubProvider : public rs::Component {
public:
    rs::Ref<Provider> provider;
    bool isLeft = false;
    bool istriiger = false;
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{2.0f, 2.4f, 0.6f};
    // The bound event; by default the provider hands out this side's part.
    std::function<void()> collideEvent;

    static void describe(rs::FieldList<SubProvider>& f);

    void awake() override;
    void onTriggerEnter(rs::Component& other) override;
    rs::Collider* collider() const { return col_.get(); }

private:
    rs::Ref<rs::Collider> col_;
};
