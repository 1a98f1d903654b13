#pragma once
#include <memory>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

// The finger-painting of the brush station as a component for any 3D object seen by its own
// camera: the finger erases the object's mask texture, and a copy of the dirt in main memory
// tells when the object is clean.
class DrawableSurface : public rs::Component {
public:
    static constexpr float kCheckDelay = 0.62f;
    static constexpr float kCleanFraction = 0.000062f;
    static constexpr int LAYER_DRAWABLE = 7;

    rs::Ref<rs::Camera> camera;
    rs::Ref<rs::GameObject> rend;  // the node whose renderer's material shows the mask
    std::shared_ptr<rs::Texture> dirtTex;
    std::shared_ptr<rs::Texture> brushTex;
    bool isAutoBake = true;
    bool isDrawOnDrag = true;
    bool isCheck = false;
    float maxBrushDistOnDragPercent = 0.25f;
    float checkDelay = kCheckDelay;

    // Runtime.
    std::shared_ptr<rs::RenderTexture> mask;
    std::shared_ptr<rs::Material> blitMat;
    float maxDragDist = 1.0f;
    rs::Vec2 lastPos{0, 0};
    bool isSetLAstPos = true;
    std::vector<float> dirtGrid;   // red of dirtTex, 0..1, erased as the strokes go
    std::vector<float> brushGrid;  // red of brushTex
    int width = 0, height = 0, brushW = 0, brushH = 0;
    double nextCheck = -1.0;
    bool isComplete = false;

    static void describe(rs::FieldList<DrawableSurface>& f);

    void start() override;
    void update() override;
    void onDestroy() override;

    void SetUpBake(std::shared_ptr<rs::Texture> tex);
    void Bake();
    // The finger at a screen position; a stroke begins with a press.
    void Press();
    void Drag(rs::Vec2 screenPos);
    // One stroke point at a texture coordinate.
    void DrawAt(rs::Vec2 uv);
    float DirtLeft() const;

    // Makes `node` a drawable surface for ray casts: a mesh collider of its shown mesh, with its
    // texture coordinates, on the drawable layer. False when the node shows no mesh.
    static bool MakeDrawable(rs::GameObject& node);

    virtual void OnCompleteDraw() {}
    virtual void OnDrawCheckFail() {}

private:
    void eraseCopy(rs::Vec2 p);
    void check();
};
