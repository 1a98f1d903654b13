#pragma once
#include <memory>

class BotSkill;

// The bot on a fat-man street: the car still steers there, so the finger drives at the nearest
// standing man ahead.
std::unique_ptr<BotSkill> MakeFatManBot();
