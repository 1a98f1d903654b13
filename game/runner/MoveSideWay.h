#pragma once
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

// Sweeps a track object across the road and back for the whole level.
class MoveSideWay : public rs::Component {
public:
    float leftDist = 0;
    float rightDist = 0;
    float offsetRottPos = 0;  // the parent's lateral offset from the road's centre line
    bool isLeft = false;
    float timePerRound = 4.62f;

    static void describe(rs::FieldList<MoveSideWay>& f) {
        f.field("leftDist", &MoveSideWay::leftDist)
            .field("rightDist", &MoveSideWay::rightDist)
            .field("offsetRottPos", &MoveSideWay::offsetRottPos)
            .field("isLeft", &MoveSideWay::isLeft)
            .field("timePerRound", &MoveSideWay::timePerRound);
    }

    void start() override;
};
