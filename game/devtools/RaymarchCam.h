#pragma once
#include <array>
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

// Feeds a full-screen ray-marching material with its camera's frustum: "CamFrustum" holds the
// camera-space ray through each screen corner, "C2WMatrix" the camera-to-world matrix. Rendering
// (`isRend`), it draws the material's quad at the end of its camera's frame: the sky road's clouds.
class RaymarchCam : public rs::Component {
public:
    static constexpr const char* kTypeName = "RaymarchCam";
    inline static rs::Ref<RaymarchCam> ins;
    // The cloud layer sits this far below the camera when it is switched on.
    static constexpr float kCloudTopBelow = 7.0f;
    static constexpr float kCloudDepth = 9.0f;
    // Cells of the screen grid the march runs on, across and down.
    static constexpr int kGridColumns = 24;
    static constexpr int kGridRows = 42;

    std::shared_ptr<rs::Mesh> meshFilter;  // the screen's quad as a grid; z: the corner a vertex lies towards
    std::shared_ptr<rs::Material> raymarchMat;
    rs::Ref<rs::Camera> cam;
    bool isRend = false;

    static void describe(rs::FieldList<RaymarchCam>& f) { f.field("isRend", &RaymarchCam::isRend); }

    // Corner index by the signs of x and y: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    static int CornerIndex(const rs::Vec3& position);
    static void TagCorners(rs::Mesh& quad);
    // Camera-space rays through the corners (unit depth along the view), by corner index.
    static std::array<rs::Vec3, 4> FrustumCorners(const rs::Camera& camera);
    // Column i of "CamFrustum" is the ray through corner i.
    static rs::Mat4 FrustumMatrix(const rs::Camera& camera);

    // Starts or stops drawing the clouds, the layer placed below where the camera is now.
    void SetClouds(bool on);

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

    static std::shared_ptr<rs::Mesh> screenGrid();

private:
    void feed();
    void endOfCamera(rs::Camera& camera);
    int subscription_ = 0;
};
