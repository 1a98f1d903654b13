#pragma once
#include "game/audio/AudioClipSO.h"

// Every clip of the game, made by the synthesis toolkit: one effect per SoundType (named after it,
// "CollectMoney" ...) and one seamless music loop per MusicType ("BGM_Gameplay", "BGM_House").
// The clips are deferred: building the list synthesizes nothing.
AudioClipSO BuildAudioClips();
