#pragma once
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/track/BotOffer.h"

// A coin on the road: it spins, and the car that touches it collects its value at once (no
// fly-in of coins), which punches the money counter.
class Money : public rs::Component, public BotTarget {
public:
    bool isTriiger = false;
    int value = 100;
    rs::Tween moveTween;
    rs::Tween rotateTween;
    float scaleMul = 1;
    bool isEffectUpscale = false;
    rs::Vec3 triggerCenter{0, 0.6f, 0};
    rs::Vec3 triggerSize{1.0f, 1.2f, 1.0f};

    static void describe(rs::FieldList<Money>& f);

    void awake() override;
    void start() override;
    void onTriggerEnter(rs::Component& other) override;
    void Triiger();
    std::optional<BotOffer> botOffer() const override;
};

// A row of coins that sways sideways as a travelling wave: node i sits at
// offsetFromRoot × sin(speed × (t − timeOffset × i)) across, t being the game time.
class SineWaveMoney : public rs::Component {
public:
    std::vector<rs::Ref<rs::GameObject>> transList;
    std::vector<float> curZPos;
    std::vector<float> curYPos;
    float offsetFromRoot = 2.48f;
    float timeOffset = 0.14f;
    float speed = 1;

    static void describe(rs::FieldList<SineWaveMoney>& f);

    void start() override;
    void update() override;
    // Node i's sideways offset at game time t.
    float OffsetAt(int i, double t) const;
};

// A key on the road: it shrinks away and gives one key.
class Key : public rs::Component, public BotTarget {
public:
    bool isTriiger = false;
    rs::Vec3 triggerCenter{0, 0.6f, 0};
    rs::Vec3 triggerSize{1.0f, 1.2f, 1.0f};

    static void describe(rs::FieldList<Key>& f);

    void awake() override;
    void onTriggerEnter(rs::Component& other) override;
    void Triiger();
    std::optional<BotOffer> botOffer() const override;
};

// A toll zone: driving through costs car value; once, unless it may be hit again.
class Capitalism : public rs::Component, public BotTarget {
public:
    bool isMultiHitable = false;
    bool isTrigger = false;
    int damage = 10;
    rs::Vec3 triggerCenter{0, 1.0f, 0};
    rs::Vec3 triggerSize{2.4f, 2.0f, 1.0f};

    static void describe(rs::FieldList<Capitalism>& f);

    void awake() override;
    void onTriggerEnter(rs::Component& other) override;
    std::optional<BotOffer> botOffer() const override;
};
