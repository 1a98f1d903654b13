#pragma once
// Module ui: canvases, rect layout, images, texts, canvas groups, buttons, pointer events, the
// safe area and the layout check (LayoutCheck.h). Backends: draws through the render module's 2D list (nothing when drawing is off).
// Frame stage: Input (pointer events to handlers) and PreRender (the draw list).
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/platform/Input.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace rs {

class Canvas;
class Fonts;
class Graphic;

// The interface layer's part in the frame: at the Input stage it turns this frame's pointer events
// into handler calls; at PreRender it builds the screen-space draw list of every enabled canvas,
// by sorting order and then hierarchy order. Headless runs switch drawing off and keep the rest.
class UiSystem : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    void onStage(FrameStage stage) override;

    const DrawList2D& drawList() const { return drawList_; }
    void buildDrawList();
    // With drawing off no draw list is built and no text is rasterised.
    void setDrawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    // The topmost raycast target under a device-pixel point, or null.
    GameObject* raycast(Vec2 screenPoint);
    // Pixels the pointer must travel from the press before a drag begins.
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }
    // Whether the present press landed on an interface target.
    bool pressOnTarget() const { return press_.active && press_.onTarget; }

    // Enabled canvases in drawing order.
    std::vector<Canvas*> canvasesInDrawOrder() const;
    Fonts& fonts();

    // Called by Canvas.
    long long nextCanvasOrder() { return ++canvasCounter_; }
    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);

    // What a node inherits from above: its layout, the alpha and switches of its canvas groups,
    // and the clip of the masks around it.
    struct NodeState {
        RectLayout layout;
        CanvasSpace space;
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool clipped = false;
        Vec4 clip{0, 0, 0, 0};
    };
    // Every node the draw list takes in, in drawing order, with what it inherits (so a node under
    // a transparent canvas group is not visited). Drawing need not be on.
    void visitDrawn(const std::function<void(GameObject&, const NodeState&)>& visit);

private:
    struct Press {
        bool active = false;
        bool onTarget = false;
        int id = 0;
        Ref<PointerHandler> handler;  // took the press: gets up, and the click
        Ref<PointerHandler> dragHandler;
        Vec2 pressPosition{0, 0};
        Vec2 lastPosition{0, 0};
        bool dragging = false;
        bool eligibleForClick = false;
    };
    // Returns whether to go on into the node's children.
    using Visitor = std::function<bool(GameObject&, const NodeState&)>;

    void walkCanvas(Canvas& canvas, const Visitor& visit);
    void walkNode(GameObject& node, const NodeState& state, const Visitor& visit);
    void handle(const PointerEvent& e);
    void moveTo(Vec2 position);
    void updateHover(GameObject* hit, const PointerEventData& data);

    Engine& engine_;
    Input& input_;
    DrawList2D drawList_;
    std::vector<Canvas*> canvases_;
    std::unique_ptr<Fonts> fonts_;
    long long canvasCounter_ = 0;
    bool drawing_ = true;
    float dragThreshold_ = 10.0f;
    Press press_;
    Ref<PointerHandler> hover_;
};

}  // namespace rs
