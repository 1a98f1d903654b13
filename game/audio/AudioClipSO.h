#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

// The game's clips: sound effects indexed by SoundType, music indexed by MusicType.
struct AudioClipSO {
    std::vector<std::shared_ptr<rs::AudioClip>> soundDatas;
    std::vector<std::shared_ptr<rs::AudioClip>> musicDatas;
};
