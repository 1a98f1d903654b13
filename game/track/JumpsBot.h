#pragma once
#include <memory>

class BotSkill;

// The bot's skill with the jumps and the bonus roads: it lines the car up with jump pads, side-road
// pads and the portal ahead, keeps to the coin line on a bonus road, and takes the bonus-money
// screen's plain reward once it has read it.
std::unique_ptr<BotSkill> MakeJumpsBot();
