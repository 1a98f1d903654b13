/*
 * Holds a mesh and its material slots, and registers with the Renderer while enabled. instanced_
 * runs parallel to materials_ and marks slots whose material is already a private copy, so the two
 * must be resized together.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace rs {

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> material) : mesh(std::move(m)) {
    // A null material leaves the renderer with no slots at all.
    if (material) setSharedMaterial(material, 0);
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    instanced_.assign(materials_.size(), false);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial(int slot) const {
    return slot >= 0 && slot < materialCount() ? materials_[slot] : nullptr;
}

void MeshRenderer::setSharedMaterial(const std::shared_ptr<Material>& material, int slot) {
    if (slot < 0) return;
    if (slot >= materialCount()) {
        // Slots skipped over are filled with null: setting slot 2 on an empty renderer leaves 0
        // and 1 empty.
        materials_.resize(slot + 1);
        instanced_.resize(slot + 1, false);
    }
    materials_[slot] = material;
    // The new material is shared again, so the next material() call must copy it.
    instanced_[slot] = false;
}

std::shared_ptr<Material> MeshRenderer::material(int slot) {
    if (slot < 0 || slot >= materialCount() || !materials_[slot]) return nullptr;
    if (!instanced_[slot]) {
        // The copy replaces the shared material in the slot, so draws use it and later calls
        // return the same object.
        materials_[slot] = std::make_shared<Material>(*materials_[slot]);
        instanced_[slot] = true;
    }
    return materials_[slot];
}

void MeshRenderer::onEnable() { engine().system<Renderer>().addMeshRenderer(this); }

void MeshRenderer::onDisable() {
    if (Renderer* r = engine().findSystem<Renderer>()) r->removeMeshRenderer(this);
}

}  // namespace rs
