/*
 * Forwards calls on a handle to the tween state behind it. The handle holds only a weak pointer,
 * so each call first goes through lock, or through lockTopLevel for what a sequence's child may
 * not decide itself, and does nothing if that gives null. Most setters just store a value that the
 * state reads later. The Sequence methods all end in Sequence::add, which checks an entry before
 * handing it to SequenceState.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/tween/SequenceState.h"
#include "engine/tween/TweenKinds.h"

namespace rs {

// A killed state may outlive its kill while something else still owns it, so the flag is tested as
// well as the pointer. The returned shared pointer keeps the state alive for the length of the
// call.
std::shared_ptr<TweenState> Tween::lock() const {
    auto s = state_.lock();
    return s && !s->killed ? s : nullptr;
}

std::shared_ptr<TweenState> Tween::lockTopLevel() const {
    auto s = lock();
    return s && !s->parent ? s : nullptr;
}

bool Tween::isActive() const { return lock() != nullptr; }

bool Tween::isPlaying() const {
    auto s = lock();
    return s && !s->paused;
}

double Tween::duration() const {
    auto s = lock();
    return s ? s->loopDuration() : 0.0;
}

double Tween::elapsed() const {
    auto s = lock();
    return s ? s->time : 0.0;
}

int Tween::completedLoops() const {
    auto s = lock();
    return s ? s->completedLoops() : 0;
}

double Tween::timeScale() const {
    auto s = lock();
    return s ? s->timeScale : 0.0;
}

Tween& Tween::setDelay(double seconds) {
    if (auto s = lock()) s->delay = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::setEase(Ease ease) {
    if (auto s = lock()) {
        s->ease = ease;
        // The curve goes too, so that the last setEase call decides. The raw pointer is cleared
        // before its owner is released.
        s->curve = nullptr;
        s->curveHolder.reset();
    }
    return *this;
}

Tween& Tween::setEase(const AnimationCurve& curve) {
    if (curve.empty()) return setEase(Ease::Linear);  // a curve without keys would hold the tween at 0
    if (auto s = lock()) {
        // The tween keeps its own copy, so the caller's curve may change or go away afterwards.
        // curve points into curveHolder and has to be set anew whenever the holder changes.
        s->curveHolder = std::make_shared<const AnimationCurve>(curve);
        s->curve = s->curveHolder.get();
    }
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (auto s = lock()) {
        // Any negative count becomes -1 and 0 becomes 1, so a tween plays at least once.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        // The same rule as in SequenceState::add, for a child whose loops are set after it was
        // added.
        if (s->parent && s->loops < 0) s->loops = 1;
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::setSpeedBased(bool speedBased) {
    // A sequence lays its children out by their durations before any of them starts.
    if (auto s = lockTopLevel(); s && !s->started) s->speedBased = speedBased;
    return *this;
}

Tween& Tween::setTimeScale(double scale) {
    if (auto s = lockTopLevel()) s->timeScale = scale;
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    if (auto s = lockTopLevel()) s->unscaled = unscaled;
    return *this;
}

Tween& Tween::setRelative(bool relative) {
    if (auto s = lock()) s->relative = relative;
    return *this;
}

Tween& Tween::from() {
    // Only sets a flag; the swap of start and target happens in the state's capture, so it has no
    // effect on values already captured.
    if (auto s = lock()) s->reversed = true;
    return *this;
}

Tween& Tween::setLink(GameObject& object) {
    if (auto s = lock()) {
        s->linked = true;
        s->link = Ref<GameObject>(&object);
    }
    return *this;
}

Tween& Tween::setLookAhead(float fraction) {
    // Other kinds of tween ignore the call. With a fraction of 0 PathState::apply finds no
    // direction to face and leaves the rotation alone.
    if (auto s = lock())
        if (auto* path = dynamic_cast<PathState*>(s.get())) path->lookAhead = std::max(0.0f, fraction);
    return *this;
}

Tween& Tween::onStart(std::function<void()> callback) {
    // Assigns the callback, so a second call replaces the first; the other callback setters work
    // the same way.
    if (auto s = lock()) s->callbacksToSet().onStart = std::move(callback);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> callback) {
    if (auto s = lock()) s->callbacksToSet().onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::onStepComplete(std::function<void()> callback) {
    if (auto s = lock()) s->callbacksToSet().onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (auto s = lock()) s->callbacksToSet().onComplete = std::move(callback);
    return *this;
}

Tween& Tween::onKill(std::function<void()> callback) {
    if (auto s = lock()) s->callbacksToSet().onKill = std::move(callback);
    return *this;
}

void Tween::kill(bool complete) {
    // The local shared pointer keeps the state alive while its callbacks run, even if they drop
    // its other owners.
    if (auto s = lockTopLevel()) s->kill(complete);
}

void Tween::complete() {
    if (auto s = lockTopLevel()) s->completeNow();
}

void Tween::pause() {
    if (auto s = lockTopLevel()) s->paused = true;
}

void Tween::play() {
    if (auto s = lockTopLevel()) s->paused = false;
}

// The one way into a timeline: an entry carries a tween, a callback or an interval, and the other
// two stay empty or 0. An entry that is refused is dropped without notice, and the chain of calls
// goes on. The placement travels as an int because the public header does not know SequenceState.
Sequence& Sequence::add(int placement, double at, const Tween* tween, std::function<void()> callback,
                        double interval) {
    auto seq = std::dynamic_pointer_cast<SequenceState>(lock());
    if (!seq || !seq->canAdd()) return *this;
    SequenceState::Entry entry;
    entry.placement = static_cast<SequenceState::Placement>(placement);
    entry.insertAt = std::max(0.0, at);
    entry.interval = std::max(0.0, interval);
    entry.callback = std::move(callback);
    if (tween) {
        auto child = tween->lock();
        // Refuses a dead tween, the sequence itself, a tween that already has a parent and one
        // that has started: a child belongs to one timeline and must begin with it.
        if (!child || child.get() == seq.get() || child->parent || child->started) return *this;
        entry.tween = std::move(child);
    }
    seq->add(std::move(entry));
    return *this;
}

Sequence& Sequence::append(const Tween& tween) {
    return add(static_cast<int>(SequenceState::Placement::Append), 0.0, &tween, nullptr, 0.0);
}

// Right after an insert this means the inserted tween's start time, as layout takes the last tween
// in the order of adding.
Sequence& Sequence::join(const Tween& tween) {
    return add(static_cast<int>(SequenceState::Placement::Join), 0.0, &tween, nullptr, 0.0);
}

// A tween that ends beyond the current end lengthens the timeline, and a later append starts after
// it.
Sequence& Sequence::insert(double at, const Tween& tween) {
    return add(static_cast<int>(SequenceState::Placement::Insert), at, &tween, nullptr, 0.0);
}

Sequence& Sequence::appendInterval(double seconds) {
    return add(static_cast<int>(SequenceState::Placement::Append), 0.0, nullptr, nullptr, seconds);
}

// With an interval of 0 the callback takes no time, so the next append starts at the same moment.
Sequence& Sequence::appendCallback(std::function<void()> callback) {
    return add(static_cast<int>(SequenceState::Placement::Append), 0.0, nullptr, std::move(callback), 0.0);
}

Sequence& Sequence::insertCallback(double at, std::function<void()> callback) {
    return add(static_cast<int>(SequenceState::Placement::Insert), at, nullptr, std::move(callback), 0.0);
}

}  // namespace rs
