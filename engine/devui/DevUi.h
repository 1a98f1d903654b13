#pragma once
// Module devui: developer panels drawn with Dear ImGui over the frame. Owns the ImGui context, feeds
// it the finger (the pointer events of the Input system, so a mouse, a touch screen and the bot all
// reach it) and the keyboard, and draws the registered panels over the finished frame. Backends:
// ImGui's GL ES 3 renderer on the current GL context; without enable() nothing is created and the
// panels cost nothing. Frame stage: pointer events are taken at Input; panels are built and drawn
// inside the renderer's frame, on drawn frames only.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"

namespace rs {

// One developer window; built with ImGui calls inside drawPanel().
class DevPanel {
public:
    virtual ~DevPanel() = default;
    virtual void drawPanel() = 0;
};

class DevUi : public EngineSystem, public ScreenPass, public PointerFilter {
public:
    explicit DevUi(Engine& engine);
    ~DevUi() override;

    // Creates the ImGui context and its GL renderer; the GL context must be current. Once.
    void enable();
    bool enabled() const { return enabled_; }

    void addPanel(DevPanel* panel);
    void removePanel(DevPanel* panel);

    // The pointer in render pixels, as ImGui last saw it.
    Vec2 pointer() const { return pointer_; }

    bool takes(const PointerEvent& e) override;
    void drawOver(int width, int height) override;
    void onStage(FrameStage stage) override;

private:
    bool overPanel(const Vec2& renderPixel) const;

    Engine& engine_;
    bool enabled_ = false;
    std::vector<DevPanel*> panels_;
    std::vector<Vec4> windowRects_;  // x, y, width, height of the windows drawn last, render pixels
    Vec2 pointer_{-1, -1};
    bool down_ = false;
    bool capturing_ = false;  // a press that began on a panel: its moves and release stay there
    std::string text_;
    std::vector<Key> keys_;
    double lastDraw_ = -1;
    bool firstFrame_ = true;
};

}  // namespace rs
