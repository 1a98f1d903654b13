#pragma once
#include "engine/content/AssetRegistry.h"

// The ending screens' pictures, drawn in code: "Chest", one character silhouette per character
// ("Silhouette0" ... "Silhouette4"), "StarOn", "StarOff", and the settings switches "SoundOn", "SoundOff",
// "MusicOn", "MusicOff", "VibrateOn", "VibrateOff".
void registerEndingImages(rs::AssetRegistry& assets);
