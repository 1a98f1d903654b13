#pragma once
#include <algorithm>
#include <string>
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

// The keyboard keys the game listens to (developer aids at a desktop).
enum class Key { Space, F1, Backspace, Enter };

// Takes the pointer events that land on something drawn over the game (developer panels); the
// game never sees those.
class PointerFilter {
public:
    virtual ~PointerFilter() = default;
    virtual bool takes(const PointerEvent& e) = 0;
};

// Pointer input of the frame. Drivers (window, headless, autoplayer) push events at any time;
// at the frame's Input stage they become this frame's events and the current pointer state.
// With multi-touch off only one finger counts: while it is down, every other finger's events are
// dropped, up to that finger's own release.
class Input : public EngineSystem {
public:
    explicit Input(Engine&) {}

    bool multiTouchEnabled = true;

    void push(const PointerEvent& e) { queued_.push_back(e); }
    void pushKeyDown(Key key) { queuedKeys_.push_back(key); }
    // Text typed at a keyboard (UTF-8), for developer text fields.
    void pushText(const std::string& text) { queuedText_ += text; }
    const std::string& textThisFrame() const { return text_; }
    const std::vector<Key>& keysThisFrame() const { return keys_; }
    void setFilter(PointerFilter* filter) { filter_ = filter; }
    bool keyPressedThisFrame(Key key) const {
        for (Key k : keys_)
            if (k == key) return true;
        return false;
    }

    const std::vector<PointerEvent>& events() const { return frame_; }
    bool pointerDown() const { return down_; }
    Vec2 pointerPosition() const { return position_; }
    bool pointerPressedThisFrame() const { return pressed_; }
    bool pointerReleasedThisFrame() const { return released_; }

    void onStage(FrameStage stage) override {
        if (stage != FrameStage::Input) return;
        frame_.clear();
        keys_.swap(queuedKeys_);
        queuedKeys_.clear();
        text_.swap(queuedText_);
        queuedText_.clear();
        pressed_ = released_ = false;
        for (const PointerEvent& e : queued_) {
            if (!multiTouchEnabled && ignored(e)) continue;
            if (filter_ && filter_->takes(e)) continue;
            frame_.push_back(e);
            position_ = e.position;
            if (e.type == PointerEvent::Type::Down) {
                down_ = true;
                pressed_ = true;
                finger_ = e.id;
            } else if (e.type == PointerEvent::Type::Up) {
                down_ = false;
                released_ = true;
            }
        }
        queued_.clear();
    }

private:
    // Whether an event belongs to a finger other than the one that counts.
    bool ignored(const PointerEvent& e) {
        const bool other = down_ ? e.id != finger_ : std::find(others_.begin(), others_.end(), e.id) != others_.end();
        if (!other) return false;
        if (e.type == PointerEvent::Type::Down) others_.push_back(e.id);
        if (e.type == PointerEvent::Type::Up) std::erase(others_, e.id);
        return true;
    }

    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frame_;
    std::vector<int> others_;  // fingers down beside the one that counts
    std::vector<Key> queuedKeys_;
    std::vector<Key> keys_;
    std::string queuedText_;
    std::string text_;
    PointerFilter* filter_ = nullptr;
    Vec2 position_{0, 0};
    bool down_ = false;
    bool pressed_ = false;
    bool released_ = false;
    int finger_ = 0;
};

}  // namespace rs
