#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/ShapeRenderer.h"
#include "game/track/BotOffer.h"

// Repaints the car in the colour its panel shows. A wrong colour counts as harmful: the shield
// stops it.
class ColorChangeGate : public rs::Component, public BotTarget {
public:
    rs::Vec4 color{1, 1, 1, 1};
    bool istriiger = false;
    rs::Ref<rs::ShapeRenderer> rend;
    rs::Ref<rs::Collider> col;
    // The trigger the gate makes for itself when content gives it none.
    rs::Vec3 triggerCenter{0, 1.2f, 0};
    rs::Vec3 triggerSize{2.2f, 2.4f, 0.4f};
    bool isDualGate = false;
    bool isWrongColor = false;

    static void describe(rs::FieldList<ColorChangeGate>& f);

    void awake() override;
    void start() override;
    void onTriggerEnter(rs::Component& other) override;
    void Triiger();

    // To the bot: what driving through is worth now (a pair of gates asks each side).
    float botWorth() const;
    std::optional<BotOffer> botOffer() const override;
};
