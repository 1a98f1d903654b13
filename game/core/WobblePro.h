#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Sloshes a liquid material: turning the object adds wobble, which swings and dies away.
// Writes "_Wx" and "_Wz" on its MeshRenderer's own material.
class WobblePro : public rs::Component {
public:
    static void describe(rs::FieldList<WobblePro>& f) {
        f.field("MaxWobble", &WobblePro::MaxWobble)
            .field("wobbleSpeed", &WobblePro::wobbleSpeed)
            .field("Recovery", &WobblePro::Recovery);
    }

    float MaxWobble = 0.03f;
    float wobbleSpeed = 1.0f;
    float Recovery = 1.0f;

    // Amounts still to swing out, and what was written last.
    float wobbleAmountToAddX = 0.0f;
    float wobbleAmountToAddZ = 0.0f;
    float wobbleAmountX = 0.0f;
    float wobbleAmountZ = 0.0f;

    void start() override;
    void update() override;

private:
    float time_ = 0.5f;
    rs::Vec3 lastRotation_{0.0f};
};
