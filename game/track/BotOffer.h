#pragma once
#include <optional>

// What meeting a gate or a pickup is worth to the bot finger that lines the car up with the road
// ahead. Each track object says so itself, beside its own rule, so a new object teaches the bot in
// its own files; the bot only adds up the offers of the next row.
struct BotOffer {
    // The worth of crossing within `halfWidth` of the object's centre (the car's own half width
    // is the bot's to add).
    float value = 0;
    float halfWidth = 0;
    // A pair of gates side by side: `value` left of the centre, `rightValue` from it rightwards.
    bool split = false;
    float rightValue = 0;

    static BotOffer Across(float value, float halfWidth) { return {value, halfWidth, false, 0}; }
    static BotOffer Sides(float left, float right) { return {left, 0, true, right}; }
};

class BotTarget {
public:
    virtual ~BotTarget() = default;
    // None once the object has fired, or while it is nothing to the bot (a side of a pair, a
    // pickup worth nothing now).
    virtual std::optional<BotOffer> botOffer() const = 0;
};
