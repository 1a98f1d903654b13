// The render components' fields, for templates. Enumerations are written by name.
#include <array>

#include "engine/content/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

namespace rs {

// The parameter has no name because only its type matters: it selects this overload for the
// enumeration. An enumerator gets a written name only through an entry in the array.
constexpr auto enumNames(Camera::Projection) {
    using P = Camera::Projection;
    return std::array{EnumName<P>{P::Perspective, "Perspective"}, EnumName<P>{P::Orthographic, "Orthographic"}};
}
constexpr auto enumNames(RenderPass::Clear) {
    using C = RenderPass::Clear;
    return std::array{EnumName<C>{C::Color, "Color"}, EnumName<C>{C::Sky, "Sky"},
                      EnumName<C>{C::DepthOnly, "DepthOnly"}, EnumName<C>{C::Nothing, "Nothing"}};
}

// Each call ties a text key to a member pointer, so renaming a C++ member leaves the key alone,
// while changing a string changes the name templates use. targetTexture is not listed, so this
// list gives templates no key for it.
void Camera::describe(FieldList<Camera>& f) {
    f.field("projection", &Camera::projection)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("skyTop", &Camera::skyTop)
        .field("skyBottom", &Camera::skyBottom)
        .field("depth", &Camera::depth);
}

void Light::describe(FieldList<Light>& f) { f.field("color", &Light::color).field("intensity", &Light::intensity); }

}  // namespace rs
