#pragma once
#include <string>
#include <vector>

#include "engine/content/AssetRegistry.h"
#include "engine/core/Engine.h"

class AssetHolder;

// The car stickers, drawn from the shapes in content/stickers/Stickers.json into image assets
// (transparent around the design). The names come in two lists: bought with money and unlocked
// by a video.
void registerStickerImages(rs::AssetRegistry& assets);

struct StickerNames {
    std::vector<std::string> money, ads;
};
// The lists of the last registration.
const StickerNames& stickerNames();
// Fills the registry's sticker pictures and car textures the first time a sticker garage needs them.
void FillStickerLists(AssetHolder& assets, rs::Engine& engine);
