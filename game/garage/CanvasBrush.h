#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/core/UICanvasPrime.h"

// The brush station's screen: the finger scrubs the dirt mask on the car. Each drag stamps the
// brush into the mask on the graphics card; a little after each read-back the mask is read again
// and its alpha summed, until so little is left that the station celebrates and ends.
class CanvasBrush : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasBrush";
    static constexpr uint64_t kCleanSum = 127100;  // an alpha sum below this is clean
    static constexpr float kFirstCheckExtra = 1.0f;
    static constexpr float kBarDone = 0.9712f;
    static constexpr float kExitAfterBling = 0.42f;
    static constexpr float kBannerIn = 0.68f;
    static constexpr float kBannerOut = 0.42f;
    static constexpr float kCardSeconds = 0.42f;
    static constexpr float kSpongeBelow = 0.182f;
    static constexpr int LAYER_DRAWABLE = 7;

    float brushWidth = 64.0f;  // the brush texture's size in pixels
    float brudhHeight = 64.0f;
    float brushMultiple = 1.72f;
    float maxBrushDistOnDragPercent = 0.25f;
    float checkInterval = 0.242f;
    float maxBrushTime = 25.0f;
    float averageSpeed = 2.0f;
    int maxPix = 0;  // 0: the mask's own sum when baked
    float rootVolume = 1.0f;
    rs::Ref<rs::UiImage> progImage;
    rs::Ref<rs::RectTransform> bannerRect;
    rs::Vec2 rootPos{0, 400};
    rs::Vec2 tarPos{0, 0};
    rs::Ref<rs::GameObject> handObject;

    // Runtime.
    std::shared_ptr<rs::RenderTexture> dirtMask;
    int dirtMaskWidth = 0, dirtMaskHeight = 0;
    std::shared_ptr<rs::Material> blitMat;
    std::shared_ptr<rs::Mesh> meshToDraw;
    float maxDragDist = 16.0f;
    rs::Vec2 lastPos{0, 0};
    bool isSetLAstPos = true;
    rs::Vec2 curCoord{0, 0}, lastCoord{0, 0};
    bool isCheck = false;
    double timePoint = 0.0;
    std::vector<uint8_t> checkPix;
    bool isHandOn = false;
    float barValue = 0.0f;  // the progress shown, 0..1
    uint64_t lastSum = 0;   // the alpha sum of the last read-back
    bool isFinishing = false;

    static void describe(rs::FieldList<CanvasBrush>& f);

    void awake() override;
    void update() override;
    void onDestroy() override;
    void OnOpenCanvas() override;
    void OnCloseCanvas() override;
    void Close() override;

    void Bake(std::shared_ptr<rs::RenderTexture> dirtTex, std::shared_ptr<rs::Texture> rootTex);
    void StartCheck() { isCheck = true; }

    // The finger, from the screen's full-screen surface.
    void OnPointerDown(rs::Vec2 screenPos);
    void OnDrag(rs::Vec2 screenPos);
    void OnEndDrag();

    // One paint call: a ray from the rig's camera through the point onto the drawable layer.
    void Paint(rs::Vec2 screenPos);
    // Stamps a stroke point at a texture coordinate; returns how many stamps were drawn.
    int StampAt(rs::Vec2 uv);
    // The finger slid off the surface: finish the stroke at the border on its line.
    void SlideOff();
    // Where the line lastCoord -> curCoord leaves the unit square, if it does ahead of curCoord.
    static bool BorderPoint(rs::Vec2 last, rs::Vec2 cur, rs::Vec2& out);

    // The progress for an alpha sum.
    float ProgressFor(uint64_t sum) const;

private:
    void requestCheck();
    void evaluate();
    void moveBar(float per);
    void finish();

    void scrubVolume(float volume);

    std::shared_ptr<rs::ReadbackRequest> request_;
    rs::Ref<rs::AudioSource> audioSource;  // the scrubbing sound, silent unless a drag goes on
    rs::Tween barTween_, bannerTween_, cardTween_;
    bool levelTextWasShown_ = false;  // the top bar's level caption, hidden while the banner is up
};

// The full-screen surface the finger scrubs on; hands its events to the brush screen above it.
class BrushSurface : public rs::PointerHandler {
public:
    BrushSurface() : rs::PointerHandler(Down | Drag | EndDrag | Up) {}
    static void describe(rs::FieldList<BrushSurface>&) {}
    void onPointerDown(const rs::PointerEventData& e) override;
    void onDrag(const rs::PointerEventData& e) override;
    void onEndDrag(const rs::PointerEventData& e) override;
    void onPointerUp(const rs::PointerEventData& e) override;

private:
    CanvasBrush* screen() const;
};
