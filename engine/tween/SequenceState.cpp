/*
 * Plays a list of tweens, intervals and callbacks along one time axis. layout gives the entries
 * their start times, capture sorts them, and render turns a loop and a position into an eased
 * timeline time for driveTo, which passes local times to the children and fires callbacks.
 * position_ and loop_ remember where the last drive ended; the direction of travel and the
 * callbacks still due are worked out from them.
 */
#include "engine/tween/SequenceState.h"

#include <algorithm>
#include <numeric>

namespace rs {

void SequenceState::add(Entry entry) {
    if (entry.tween) {
        entry.tween->parent = this;
        // An endless child would hold the timeline forever: it plays one loop.
        if (entry.tween->endless()) entry.tween->loops = 1;
        // The timeline is laid out before its children start, so a child cannot wait for its
        // distance: its speed is read as a duration.
        entry.tween->speedBased = false;
    }
    entries_.push_back(std::move(entry));
}

double SequenceState::span(TweenState& child) { return child.fullDuration(); }

// Append starts at the latest end so far, not at the end of the previous entry. Append A (2 s),
// join B (3 s), append C (1 s): A and B start at 0, C at 3, and the total is 4. Only tweens move
// lastStart, so a join after an interval or callback still lines up with the last tween.
double SequenceState::layout() {
    double end = 0.0, lastStart = 0.0;
    for (Entry& e : entries_) {
        switch (e.placement) {
            case Placement::Append: e.start = end; break;
            case Placement::Join: e.start = lastStart; break;
            case Placement::Insert: e.start = e.insertAt; break;
        }
        const double length = e.tween ? span(*e.tween) : e.interval;
        if (e.tween) lastStart = e.start;
        end = std::max(end, e.start + length);
    }
    return end;
}

void SequenceState::capture() {
    duration = layout();
    layoutPending = false;
    // Sorts indices and leaves entries_ in insertion order, which layout depends on.
    order_.resize(entries_.size());
    std::iota(order_.begin(), order_.end(), size_t{0});
    std::stable_sort(order_.begin(), order_.end(),
                     [this](size_t a, size_t b) { return entries_[a].start < entries_[b].start; });
}

void SequenceState::render(int loop, double position) {
    // A timeline of zero length counts as finished, which also avoids dividing by zero.
    float fraction = duration > 0.0 ? static_cast<float>(position / duration) : 1.0f;
    if (loopType == LoopType::Yoyo && loop % 2 == 1) fraction = 1.0f - fraction;
    const double t = static_cast<double>(eased(fraction)) * duration;
    if (loop > loop_) {
        // Finish the loop we were in before starting the next one.
        const bool wasBackwards = loopType == LoopType::Yoyo && loop_ % 2 == 1;
        // loop_ must still hold the old loop here, so callbacks left over from it are recorded
        // under that loop and can fire again in the next.
        driveTo(wasBackwards ? 0.0 : duration);
        if (killed) return;
        loop_ = loop;
        if (loopType != LoopType::Yoyo) {
            rewindChildren();
            // Back at 0, the drive below runs forwards through the new loop; from the old end it
            // would count as moving backwards. Yoyo keeps its position, since it turns round
            // there.
            position_ = 0.0;
        }
    } else if (loop < loop_) {
        loop_ = loop;
    }
    driveTo(t);
}

void SequenceState::driveTo(double t) {
    const double before = position_;
    position_ = t;
    if (t >= before) {
        for (size_t index : order_) {
            Entry& e = entries_[index];
            if (e.start > t) break;
            if (e.callback) {
                if (e.firedLoop != loop_) {
                    // Marked before the call, so a callback that leads back into this sequence
                    // does not fire twice in one loop.
                    e.firedLoop = loop_;
                    raise(e.callback);
                    // The callback may have killed the sequence, so driving stops at once.
                    if (killed) return;
                }
                continue;
            }
            if (!e.tween || e.tween->killed) continue;
            TweenState& child = *e.tween;
            if (child.linkLost()) {
                child.killSilently();
                continue;
            }
            // A child that had already ended by the previous position needs no further update.
            if (child.completed && e.start + span(child) <= before) continue;
            child.goTo(t - e.start);
            if (killed) return;
        }
    } else {
        for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
            Entry& e = entries_[*it];
            if (!e.tween || e.tween->killed || e.start > before) continue;
            TweenState& child = *e.tween;
            if (child.linkLost()) {
                child.killSilently();
                continue;
            }
            // Going backwards, a child that ends before t is still finished and is left alone. One
            // that starts after t goes back to its own time 0: with start 2, moving from 3 to 1
            // gives max(0, -1) = 0.
            if (e.start + span(child) < t || !child.started) continue;
            child.goTo(std::max(0.0, t - e.start));
            if (killed) return;
        }
    }
}

void SequenceState::rewindChildren() {
    // Latest first, so where several children set one value the earliest start wins.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        auto& child = entries_[*it].tween;
        if (!child || child->killed) continue;
        if (child->linkLost())
            child->killSilently();
        else
            child->rewind();
    }
}

void SequenceState::rewind() {
    rewindChildren();
    // loop_ returns to 0, so marks left from loop 0 would keep the callbacks from firing again.
    for (Entry& e : entries_) e.firedLoop = -1;
    position_ = 0.0;
    loop_ = 0;
    time = 0.0;
    completed = false;
}

void SequenceState::killSilently() {
    killed = true;
    for (Entry& e : entries_)
        if (e.tween) e.tween->killSilently();
}

// A matching nested sequence counts as one, whatever it contains; one that does not match is
// searched in turn.
int SequenceState::killChildrenLinkedTo(const GameObject& object) {
    int n = 0;
    for (Entry& e : entries_) {
        if (!e.tween || e.tween->killed) continue;
        if (e.tween->linked && e.tween->link.get() == &object) {
            e.tween->killSilently();
            ++n;
        } else if (auto* nested = dynamic_cast<SequenceState*>(e.tween.get())) {
            n += nested->killChildrenLinkedTo(object);
        }
    }
    return n;
}

}  // namespace rs
