#pragma once
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/TemplateLibrary.h"

// The rules that keep a level fair, checked on its template as written:
// - the road runs straight from its first `roadPath` point to `lastRoadPos`;
// - every track object (a node under the level's "Track" node with a component that is more than
//   looks) lies between the start and the end, no farther beside the road's line than the car
//   steers, and a sweeping object's sweep stays inside that clamp too;
// - a row of hazards that blocks part of the road leaves a gap of at least the widest car plus
//   `kEscapeMargin` (a wall is exempt: the car always breaks through it);
// - nothing stands on the road where the car is off it: under a jump pad's arc or beside a
//   side road up to its finish mark;
// - no stretch of the road, its start and its end included, goes longer than `maxEmptySeconds`
//   of the run without a track object or a pad's ride.
struct RoadRuleLimits {
    static constexpr float kEscapeMargin = 0.5f;
    static constexpr float kLevelMaxEmptySeconds = 6.0f;  // what the game's levels are held to
    float steerClamp = 0;  // the car's lateral reach either side of the road's line
    float carWidth = 0;    // the widest car
    float runSpeed = 0;    // metres a second of the run, which sets how far a jump pad's arc reaches
    float maxEmptySeconds = 0;  // 0: any stretch may be empty
};

// `library` resolves included templates; issues name the level's file and the JSON field at fault.
std::vector<rs::ContentIssue> checkRoadRules(const rs::Template& level, const rs::TemplateLibrary& library,
                                             const RoadRuleLimits& limits);
