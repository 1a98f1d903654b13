#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace rs {

template <class T>
class FieldList;


struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

// Looks along its transform's +Z with +Y up. Screen points are pixels of its target (the
// device screen, or the render texture), origin top-left; z is the distance in front of the camera.
class Camera : public Component {
public:
    // Fields content may set.
    static void describe(FieldList<Camera>& f);

    enum class Projection { Perspective, Orthographic };
    using Clear = RenderPass::Clear;

    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;       // vertical, degrees
    float orthographicSize = 5.0f;   // half the view height in world units
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Clear clearFlags = Clear::Sky;
    Vec4 backgroundColor{0.62f, 0.80f, 0.96f, 1.0f};
    Vec4 skyTop{0.55f, 0.76f, 0.96f, 1.0f};
    Vec4 skyBottom{0.88f, 0.94f, 1.0f, 1.0f};
    float depth = 0.0f;               // cameras draw in increasing depth
    uint32_t cullingMask = ~0u;       // bit n draws layer n
    std::shared_ptr<RenderTexture> targetTexture;  // null draws to the screen
    // Raised after the camera's own draws, its pass still bound: Renderer::drawInPass() adds to it.
    Event<Camera&> onPostRender;

    void onEnable() override;
    void onDisable() override;

    // Size of what the camera draws into, in the pixels its screen points use.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Ray screenPointToRay(const Vec2& screen) const;
    Vec3 worldToViewportPoint(const Vec3& world) const;  // x, y in 0..1 from the top left

    bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
};

}  // namespace rs
