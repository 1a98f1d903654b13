#include "engine/render/StaticBatch.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShapeRenderer.h"

namespace rs {

void StaticBatch::describe(FieldList<StaticBatch>&) {}

void StaticBatch::start() {
    const Mat4 toLocal = transform().worldToLocalMatrix();
    std::map<std::string, std::shared_ptr<Mesh>> byShader;
    std::vector<MeshRenderer*> replaced;
    for (ShapeRenderer* shape : gameObject().getComponentsInChildren<ShapeRenderer>()) {
        MeshRenderer* r = shape->meshRenderer();
        if (!r || !r->isActiveAndEnabled() || !r->mesh || r->materialCount() != 1) continue;
        if (r->gameObject().layer() != gameObject().layer()) continue;
        const Material* m = r->sharedMaterial().get();
        // Only a plain colour bakes into vertices; what blends must keep its own back-to-front order.
        if (!m || m->renderQueue() >= kTransparentQueue || m->mainTexture()) continue;
        std::shared_ptr<Mesh>& batch = byShader[shape->shader];
        if (!batch) batch = std::make_shared<Mesh>();
        const Mat4 model = toLocal * r->transform().localToWorldMatrix();
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
        const Vec4 colour = m->color();
        const auto base = static_cast<uint32_t>(batch->vertices.size());
        for (Vertex v : r->mesh->vertices) {
            v.position = Vec3(model * Vec4(v.position, 1.0f));
            v.normal = glm::normalize(normals * v.normal);
            v.color *= colour;
            batch->vertices.push_back(v);
        }
        const Mesh::Submesh range = r->mesh->submesh(0);
        for (uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i)
            batch->indices.push_back(base + r->mesh->indices[i]);
        replaced.push_back(r);
    }
    if (replaced.size() < 2) return;  // nothing to save
    for (MeshRenderer* r : replaced) r->setEnabled(false);
    for (auto& [shader, mesh] : byShader) {
        mesh->touch();
        GameObject& holder = engine().createGameObject("Batch " + shader, &transform());
        holder.setLayer(gameObject().layer());
        holder.addComponent<MeshRenderer>(mesh, Material::create(shader));
    }
    merged_ = static_cast<int>(replaced.size());
    batches_ = static_cast<int>(byShader.size());
}

}  // namespace rs
