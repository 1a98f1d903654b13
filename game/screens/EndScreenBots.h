#pragma once
#include <memory>

class BotSkill;

// The bot at a level's end, one skill per screen, each holding the finger while its screen is up:
// the rating prompt gets its last star, the chests are opened while keys last (then "no thanks"),
// the victory screen takes its plain reward, then its okay.
std::unique_ptr<BotSkill> MakeRatingBot();
std::unique_ptr<BotSkill> MakeChestBot();
std::unique_ptr<BotSkill> MakeVictoryBot();
