/*
 * Finds the mesh renderer behind a node, preferring one attached directly over one built by a
 * shape, and restores replaced materials.
 */
#include "game/car/CarRender.h"

#include "engine/render/ShapeRenderer.h"

rs::MeshRenderer* RendererOn(rs::GameObject* node) {
    if (!node) return nullptr;
    if (auto* r = node->getComponent<rs::MeshRenderer>()) return r;
    if (auto* shape = node->getComponent<rs::ShapeRenderer>()) {
        shape->refresh();
        return shape->meshRenderer();
    }
    return nullptr;
}

void KeepMaterial(rs::MeshRenderer* renderer, int slot, const std::shared_ptr<rs::Material>& material) {
    // Writing only on a difference makes repeated calls harmless.
    if (renderer && material && renderer->sharedMaterial(slot) != material) renderer->setSharedMaterial(material, slot);
}
