#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/car/CarTypes.h"

namespace rs { class Engine; }

// The MeshRenderer on a renderer node. A ShapeRenderer that has not woken yet is made to build its
// renderer now, so a car or part waking before its children still finds its materials.
rs::MeshRenderer* RendererOn(rs::GameObject* node);

// Puts `material` back into `slot` when something (a ShapeRenderer waking late) replaced it.
void KeepMaterial(rs::MeshRenderer* renderer, int slot, const std::shared_ptr<rs::Material>& material);

// The texture of a decal, made once from the image content registers under the decal's name
// ("Decal_1" ...) and shared by every car; null when no such image is registered.
std::shared_ptr<rs::Texture> DecalTexture(const rs::Engine& engine, DecalType decalType);
