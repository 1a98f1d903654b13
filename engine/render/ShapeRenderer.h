#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace rs {

template <class T>
class FieldList;
class MeshRenderer;

// A generated primitive in one flat colour: the way content builds low-poly props, cars and
// roads without mesh files. Meshes and materials are shared between shapes that are alike.
class ShapeRenderer : public Component {
public:
    enum class Kind { Box, RoundedBox, Cylinder, Sphere, Capsule, Cone, Plane, Quad };

    Kind shape = Kind::Box;
    // Box, rounded box, plane (x, z), quad (x, y): the extents; cylinder, sphere, capsule and
    // cone: x is the diameter and y the height.
    Vec3 size{1, 1, 1};
    float radius = 0.1f;  // rounded box corners
    int segments = 12;
    Vec4 color{1, 1, 1, 1};
    std::string shader = "Lit";

    static void describe(FieldList<ShapeRenderer>& f);

    void awake() override;
    // Applies changed fields (colour included) to the renderer.
    void refresh();
    MeshRenderer* meshRenderer() const;
};

}  // namespace rs
