#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace rs {

// Draws a mesh with one material per submesh (slot i draws submesh i; a submesh without a
// material is not drawn).
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    std::shared_ptr<Mesh> mesh;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    std::shared_ptr<Material> sharedMaterial(int slot = 0) const;
    void setSharedMaterial(const std::shared_ptr<Material>& material, int slot = 0);
    // This renderer's own copy of the material in `slot`, made on first use, so changing it
    // leaves other renderers alone. Null when the slot is empty.
    std::shared_ptr<Material> material(int slot = 0);
    int materialCount() const { return static_cast<int>(materials_.size()); }

    void onEnable() override;
    void onDisable() override;

private:
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> instanced_;
};

}  // namespace rs
