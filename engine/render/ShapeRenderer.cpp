/*
 * Turns a component's shape fields into something drawable by filling in the MeshRenderer on the
 * same object. refresh() does the work, once from awake() and again when a caller asks for it
 * after changing fields. It looks up a mesh and a material in two static caches keyed by the
 * values they are built from. The caches hold weak references, so a mesh or material lives just as
 * long as something else uses it.
 */
#include "engine/render/ShapeRenderer.h"

#include <array>
#include <map>
#include <tuple>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace rs {

constexpr auto enumNames(ShapeRenderer::Kind) {
    using K = ShapeRenderer::Kind;
    return std::array{EnumName<K>{K::Box, "Box"},         EnumName<K>{K::RoundedBox, "RoundedBox"},
                      EnumName<K>{K::Cylinder, "Cylinder"}, EnumName<K>{K::Sphere, "Sphere"},
                      EnumName<K>{K::Capsule, "Capsule"},   EnumName<K>{K::Cone, "Cone"},
                      EnumName<K>{K::Plane, "Plane"},       EnumName<K>{K::Quad, "Quad"}};
}

void ShapeRenderer::describe(FieldList<ShapeRenderer>& f) {
    f.field("shape", &ShapeRenderer::shape)
        .field("size", &ShapeRenderer::size)
        .field("radius", &ShapeRenderer::radius)
        .field("segments", &ShapeRenderer::segments)
        .field("color", &ShapeRenderer::color)
        .field("shader", &ShapeRenderer::shader, shaderName);
}

namespace {
using MeshKey = std::tuple<int, float, float, float, float, int>;
using MaterialKey = std::tuple<std::string, float, float, float, float>;

std::shared_ptr<Mesh> sharedMesh(ShapeRenderer::Kind kind, Vec3 s, float radius, int segments) {
    static std::map<MeshKey, std::weak_ptr<Mesh>> cache;
    // All dimensions go into the key, even those a kind ignores: two boxes that differ only in
    // segments get separate meshes. Floats must match exactly.
    const MeshKey key{static_cast<int>(kind), s.x, s.y, s.z, radius, segments};
    if (auto live = cache[key].lock()) return live;
    using K = ShapeRenderer::Kind;
    std::shared_ptr<Mesh> mesh;
    switch (kind) {
        case K::Box: mesh = primitives::box(s); break;
        case K::RoundedBox: mesh = primitives::roundedBox(s, radius); break;
        // size.x is a diameter while the builder takes a radius: a cylinder of size {2, 3, 1} gets
        // radius 1 and height 3.
        case K::Cylinder: mesh = primitives::cylinder(s.x * 0.5f, s.y, segments); break;
        case K::Sphere: mesh = primitives::sphere(s.x * 0.5f, segments); break;
        case K::Capsule: mesh = primitives::capsule(s.x * 0.5f, s.y, segments); break;
        case K::Cone: mesh = primitives::cone(s.x * 0.5f, s.y, segments); break;
        case K::Plane: mesh = primitives::plane(s.x, s.z); break;
        case K::Quad: mesh = primitives::quad(s.x, s.y); break;
    }
    cache[key] = mesh;
    return mesh;
}

std::shared_ptr<Material> sharedMaterial(const std::string& shader, Vec4 c) {
    static std::map<MaterialKey, std::weak_ptr<Material>> cache;
    const MaterialKey key{shader, c.r, c.g, c.b, c.a};
    if (auto live = cache[key].lock()) return live;
    auto material = Material::create(shader, c);
    cache[key] = material;
    return material;
}
}  // namespace

MeshRenderer* ShapeRenderer::meshRenderer() const { return gameObject().getComponent<MeshRenderer>(); }

void ShapeRenderer::awake() { refresh(); }

void ShapeRenderer::refresh() {
    MeshRenderer* r = meshRenderer();
    if (!r) r = &gameObject().addComponent<MeshRenderer>();
    // The mesh is swapped for another, not edited, because other shapes may hold the same one;
    // resizing one shape leaves its lookalikes alone.
    r->mesh = sharedMesh(shape, size, radius, segments);
    r->setSharedMaterial(sharedMaterial(shader, color));
}

}  // namespace rs
