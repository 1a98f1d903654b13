#pragma once
#include <array>
#include <cstdint>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/core/SharedTypes.h"
#include "game/track/BotOffer.h"

constexpr auto enumNames(SprayBottleType) {
    using B = SprayBottleType;
    return std::array{rs::EnumName<B>{B::B_1, "B_1"}, rs::EnumName<B>{B::B_2, "B_2"}, rs::EnumName<B>{B::B_3, "B_3"}};
}

// A spray bottle on the road, counted by type for the garage. It starts to spin and bob only when
// the car is about to see it: the farther from the car at the start, the later.
class SprayBottle : public rs::Component, public BotTarget {
public:
    inline static float dis2sec = 0.0182f;
    static constexpr float kBobDepth = 0.36f;
    static constexpr float kBobSeconds = 0.86f;

    SprayBottleType sprayBottleType = SprayBottleType::B_1;
    rs::Tween rotTween;
    bool isTriiger = false;
    rs::Tween moveTween;
    rs::Tween rotateTween;
    rs::Vec3 triggerCenter{0, 0.6f, 0};
    rs::Vec3 triggerSize{1.0f, 1.2f, 1.0f};

    static void describe(rs::FieldList<SprayBottle>& f);

    void awake() override;
    void start() override;
    void onTriggerEnter(rs::Component& other) override;
    void Triiger();

    std::optional<BotOffer> botOffer() const override;

private:
    void StartIdle();
};
