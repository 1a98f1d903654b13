/*
 * Makes AudioManager available to the component registry under its own name.
 */
#include "engine/audio/AudioSource.h"
#include "game/audio/AudioManager.h"
#include "game/core/ComponentGroups.h"

void registerAudioComponents(rs::ComponentRegistry& r) { r.registerComponent<AudioManager>("AudioManager"); }
