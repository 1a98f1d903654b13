#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "game/track/BotOffer.h"

// The magic clean: the car that drives through is offered a rewarded video; watched, the car
// turns clean and glitters for good (with its sparkles and crown) and the gate shrinks away. The
// gate is used up whether or not the video is watched.
class FuckingMageCleanGate : public rs::Component, public BotTarget {
public:
    static constexpr const char* kPlacement = "MEga clean";

    bool isTrigger = false;
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{2.6f, 2.4f, 0.6f};

    static void describe(rs::FieldList<FuckingMageCleanGate>& f);

    void awake() override;
    void onTriggerEnter(rs::Component& other) override;
    void Trigger();
    void OnWatched();
    std::optional<BotOffer> botOffer() const override;
};

// A car wash arch: it washes the car clean, or (`isFuckTheCar`) dirties it. A dirtying wash does
// nothing under the shield and stays armed.
class WashTheCar : public rs::Component, public BotTarget {
public:
    bool isFuckTheCar = false;
    bool istriiger = false;
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{2.6f, 2.4f, 1.2f};

    static void describe(rs::FieldList<WashTheCar>& f);

    void awake() override;
    void onTriggerEnter(rs::Component& other) override;
    void Triiger();
    std::optional<BotOffer> botOffer() const override;
};
