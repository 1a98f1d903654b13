#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenState.h"

namespace rs {

// A timeline of tweens, intervals and callbacks. Its children are driven by its time alone: their
// own time scales, clocks and pause flags do not apply. Internal to the tween module.
class SequenceState : public TweenState {
public:
    enum class Placement { Append, Join, Insert };
    struct Entry {
        Placement placement = Placement::Append;
        double insertAt = 0.0;
        std::shared_ptr<TweenState> tween;
        std::function<void()> callback;
        double interval = 0.0;
        double start = 0.0;  // laid out when the sequence starts
        int firedLoop = -1;
    };

    // False once the sequence has started, or when the tween cannot become a child.
    bool canAdd() const { return !started && !killed; }
    void add(Entry entry);
    const std::vector<Entry>& entries() const { return entries_; }

    SequenceState() { layoutPending = true; }
    void rewind() override;
    void killSilently() override;
    // Silently stops the children bound to `object`; returns how many.
    int killChildrenLinkedTo(const GameObject& object);

protected:
    double layoutDuration() override { return layout(); }
    void capture() override;
    void render(int loop, double position) override;
    void apply(float, int) override {}

private:
    double layout();
    static double span(TweenState& child);
    void driveTo(double t);
    void rewindChildren();

    std::vector<Entry> entries_;
    std::vector<size_t> order_;  // entries by start time, insertion order among equals
    double position_ = 0.0;
    int loop_ = 0;
};

}  // namespace rs
