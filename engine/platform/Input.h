#pragma once
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace rs {

// One finger (or the mouse) as the platform reports it. Positions are device pixels, origin top-left.
struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type = Type::Down;
    int id = 0;
    Vec2 position{0, 0};
};

// Pointer input of the frame. Drivers (window, headless, autoplayer) push events at any time;
// at the frame's Input stage they become this frame's events and the current pointer state.
class Input : public EngineSystem {
public:
    explicit Input(Engine&) {}

    void push(const PointerEvent& e) { queued_.push_back(e); }

    const std::vector<PointerEvent>& events() const { return frame_; }
    bool pointerDown() const { return down_; }
    Vec2 pointerPosition() const { return position_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return released_; }

    void onStage(FrameStage stage) override {
        if (stage != FrameStage::Input) return;
        frame_.swap(queued_);
        queued_.clear();
        pressed_ = released_ = false;
        for (const PointerEvent& e : frame_) {
            position_ = e.position;
            if (e.type == PointerEvent::Type::Down) {
                down_ = true;
                pressed_ = true;
            } else if (e.type == PointerEvent::Type::Up) {
                down_ = false;
                released_ = true;
            }
        }
    }

private:
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frame_;
    Vec2 position_{0, 0};
    bool down_ = false;
    bool pressed_ = false;
    bool released_ = false;
};

}  // namespace rs
