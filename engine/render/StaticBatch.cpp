/*
 * Merges the single-colour shapes under an object into one mesh per shader when the component
 * starts. Each accepted shape has its vertices moved into this object's space and multiplied by
 * its material colour, then joins the batch of its shader. Source renderers are disabled and
 * holder objects created only after the whole walk, once it is known that merging pays. Shapes
 * that fail a check keep their own renderer.
 */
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
#include "engine/render/Shader.h"
#include "engine/render/ShapeRenderer.h"

namespace rs {

void StaticBatch::describe(FieldList<StaticBatch>&) {}

void StaticBatch::start() {
    const Mat4 toLocal = transform().worldToLocalMatrix();
    // By shader name, so batches are made in the same order on every run.
    struct Batch {
        std::shared_ptr<Shader> shader;
        std::shared_ptr<Mesh> mesh;
    };
    std::map<std::string, Batch> byShader;
    std::vector<MeshRenderer*> replaced;
    for (ShapeRenderer* shape : gameObject().getComponentsInChildren<ShapeRenderer>()) {
        MeshRenderer* r = shape->meshRenderer();
        // The material count must be one because only submesh 0 is copied below.
        if (!r || !r->isActiveAndEnabled() || !r->mesh || r->materialCount() != 1) continue;
        if (r->gameObject().layer() != gameObject().layer()) continue;
        const Material* m = r->sharedMaterial().get();
        // Only a plain colour bakes into vertices; what blends must keep its own back-to-front order.
        if (!m || m->renderQueue() >= kTransparentQueue || m->mainTexture()) continue;
        Batch& b = byShader[m->shader()->name()];
        if (!b.mesh) b = {m->shader(), std::make_shared<Mesh>()};
        Mesh& batch = *b.mesh;
        const Mat4 model = toLocal * r->transform().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2
        // turns (1, 1, 0) into (0.5, 1, 0) before normalising.
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
        const Vec4 colour = m->color();
        // Source indices count from zero, so they shift by what the batch already holds: after a
        // 24-vertex mesh, index 0 becomes 24.
        const auto base = static_cast<uint32_t>(batch.vertices.size());
        for (Vertex v : r->mesh->vertices) {
            v.position = Vec3(model * Vec4(v.position, 1.0f));
            v.normal = glm::normalize(normals * v.normal);
            v.color *= colour;
            batch.vertices.push_back(v);
        }
        const Mesh::Submesh range = r->mesh->submesh(0);
        for (uint32_t i = range.firstIndex; i < range.firstIndex + range.indexCount; ++i)
            batch.indices.push_back(base + r->mesh->indices[i]);
        replaced.push_back(r);
    }
    // Leaving here keeps the source renderers enabled and merged_ at 0.
    if (replaced.size() < 2) return;  // nothing to save
    for (MeshRenderer* r : replaced) r->setEnabled(false);
    for (auto& [name, b] : byShader) {
        b.mesh->touch();
        GameObject& holder = engine().createGameObject("Batch " + name, &transform());
        holder.setLayer(gameObject().layer());
        auto white = std::make_shared<Material>(b.shader);
        white->setColor(Vec4(1.0f));  // the colours are in the vertices
        holder.addComponent<MeshRenderer>(b.mesh, white);
    }
    merged_ = static_cast<int>(replaced.size());
}

}  // namespace rs
