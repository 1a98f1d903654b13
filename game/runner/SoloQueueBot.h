#pragma once
#include <optional>
#include <vector>

#include "engine/core/Random.h"
#include "game/runner/MapSoloQueue.h"
#include "game/runner/Autoplayer.h"

// The bot's play of the building duels and the car trades. On a duel road it reads the target
// build (the level's correct parts) and drives through the matching part of each row, except at
// rows a seeded error rate picks, where it takes the rival part (so it loses now and then). A lost
// duel is retried once; a second loss of the same level is won through the rewarded video. On a
// trade level it sells and then buys at the plain prices.
class SoloQueueBot : public BotSkill {
public:
    static constexpr float kErrorRate = 0.3f;
    static constexpr unsigned kSeed = 0x5010;
    // A beat to read a price or look at the target card, as a person does.
    static constexpr double kReadPriceSeconds = 1.5;

    explicit SoloQueueBot(float errorRate = kErrorRate) : random_(kSeed), errorRate_(errorRate) {}
    bool act(Autoplayer& bot, double now) override;

    // Where on the road the car should be for the next row it has not passed; none off a duel.
    std::optional<float> Aim(const PlayerCon& player);
    // Per row of the current duel: whether the bot means to take the correct part.
    const std::vector<bool>& Picks() const { return picks_; }

private:
    void planFor(MapSoloQueue& map);
    bool evaluation(Autoplayer& bot, double now);
    bool trade(Autoplayer& bot, double now);
    bool card(Autoplayer& bot);

    rs::Random random_;
    float errorRate_;
    // A handle, not an address: a later duel built where this one was must get a plan of its own.
    rs::Ref<MapSoloQueue> planned_;
    std::vector<bool> picks_;
    bool wrapped_ = false;
    int lostLevel_ = -1;
    int lossesThere_ = 0;
    bool choseOnBanner_ = false;
    int plans_ = 0;
    double cardSeen_ = -1;  // when the target card was first seen up
    double tradeStepSeen_ = -1;  // when the trade step on screen was first seen
    bool tradeStepBuying_ = false;
};
