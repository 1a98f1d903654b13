#pragma once
#include <memory>

#include "game/runner/Autoplayer.h"

// The bot in the garages: scrubs back and forth over the car until the brush station ends, drags
// every paint blob onto the mixing box and paints, and picks a sticker (bought when it can pay,
// else the one a video unlocks) before leaving.
std::unique_ptr<BotSkill> MakeGarageBot();
