#pragma once
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/core/UICanvasPrime.h"

// The transition screen that covers the view during a level reload.
class CanvasTransit : public UICanvasPrime {
public:
    static constexpr const char* kTypeName = "CanvasTransit";
    static constexpr float kCovered = 1.78f;

    std::shared_ptr<rs::Material> transitMat;
    rs::Vec4 defalutST{1, 1, 0, 0};

    static void describe(rs::FieldList<CanvasTransit>& f) {
        f.inherit<UICanvasPrime>().field("defalutST", &CanvasTransit::defalutST);
    }

    void awake() override;
    void OnOpenCanvas() override;
    // Covers the view, calls onDone at the midpoint, uncovers on the next frame and closes.
    void MakeTransit(std::function<void()> onDone);

    // The pattern tiling for a screen: the reduced aspect ratio, doubled while it is coarse.
    // Returns false (and leaves `st` alone) when the divisor is not found in 100 steps.
    static bool TilingFor(int width, int height, rs::Vec4& st);

private:
    rs::Tween cover_;
};
