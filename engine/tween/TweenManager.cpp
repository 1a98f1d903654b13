/*
 * Builds tweens and drives them once per frame. Each factory fills a state and hands it to add,
 * which queues it in pending_; update moves the queue into active_, advances the scaled tweens and
 * then the unscaled ones, and drops those that ended. Killing only sets a flag, and a tween taken
 * over by a sequence only gains a parent, so both stay listed until a prune, and the code walking
 * the lists has to skip them. User callbacks run inside these passes, which is why active_ is
 * never resized while it is being walked.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>

#include "engine/tween/SequenceState.h"
#include "engine/tween/TweenKinds.h"

namespace rs {
namespace {

// Only a hint, so changing it affects speed and not results.
constexpr size_t kPrefetchAhead = 6;

// The first lines of a state: what an update reads, a value tween's setter and values included.
void prefetchState(const TweenState* s) {
    // Covers offsets 0 to 255 in steps of 64 bytes, so it pays off only while the fields read on
    // every update stay at the front of the state. A prefetch past the end of a smaller state does
    // not fault.
    const char* p = reinterpret_cast<const char*>(s);
    for (int line = 0; line < 4; ++line) __builtin_prefetch(p + 64 * line);
}

}  // namespace

TweenManager::TweenManager(Engine& engine) : engine_(engine) {}

TweenManager::~TweenManager() = default;

void TweenManager::onStage(FrameStage stage) {
    if (stage == FrameStage::Tweens) update(engine_.time().deltaTime, engine_.time().unscaledDeltaTime);
}

void TweenManager::update(double scaledDelta, double unscaledDelta) {
    // A callback may call update again. A nested pass would append to active_ and prune it under
    // the outer loop, so it returns at once.
    if (updating_) return;
    updating_ = true;
    // Done before the count is taken, so tweens queued since the last update run in this one,
    // while those made by a callback below stay in pending_.
    for (StatePtr& s : pending_) active_.push_back(std::move(s));
    pending_.clear();
    // Indices, not iterators: callbacks add to pending_ and only flag kills, so active_ holds still.
    // One pass over the scaled tweens notes the unscaled ones, which run after them, and whether any
    // tween has ended; each tween is read once a frame, not once per clock and again to prune.
    const size_t count = active_.size();
    // Fixed before any callback runs. The unscaled step is worked out after this pass, so a
    // setTimeScale call from a scaled tween's callback reaches unscaled tweens in this update and
    // scaled ones in the next.
    const double scaledDt = scaledDelta * timeScale_;
    // A member so that its storage is reused between frames. The raw pointers hold because active_
    // owns the states until the prune at the end.
    unscaledScratch_.clear();
    bool ended = false;
    for (size_t i = 0; i < count; ++i) {
        // The states lie apart on the heap: ask for the ones a few turns ahead while this one runs.
        if (i + kPrefetchAhead < count) prefetchState(active_[i + kPrefetchAhead].get());
        // A state with a parent is driven by its sequence; advancing it here too would move it
        // twice.
        TweenState& t = *active_[i];
        if (t.parent || t.killed) {
            ended = true;
        } else if (t.unscaled) {
            unscaledScratch_.push_back(&t);
        } else {
            t.advance(scaledDt);
            ended |= t.killed;
        }
    }
    const double unscaledDt = unscaledDelta * timeScale_;
    for (TweenState* t : unscaledScratch_) {
        // A callback in the first pass may have put this tween into a sequence since it was noted,
        // so the parent is tested again. A kill needs no test, as advance returns on it.
        if (!t->parent) t->advance(unscaledDt);
        ended |= t->killed || t->parent;
    }
    // Tweens killed from a callback after their turn are pruned on a later update.
    if (ended) std::erase_if(active_, [](const StatePtr& s) { return s->killed || s->parent; });
    updating_ = false;
}

Tween TweenManager::add(StatePtr state, double duration, GameObject* link) {
    // A negative duration becomes 0. After setSpeedBased the same number is read as a speed.
    state->duration = std::max(0.0, duration);
    state->ease = defaultEase_;
    if (link) {
        // Kept beside the reference because an empty reference alone can't tell a tween that never
        // had an object from one whose object was destroyed.
        state->linked = true;
        state->link = Ref<GameObject>(link);
    }
    // Copied, not moved, so that the list keeps its own reference while the original goes into the
    // handle.
    pending_.push_back(state);
    return Tween(std::move(state));
}

// For states with a transform field. ValueState has none and reaches its target through closures,
// so move, moveAxis and scale build theirs directly.
template <class S>
std::shared_ptr<S> TweenManager::make(Transform& target) {
    auto s = std::make_shared<S>();
    s->transform = &target;
    return s;
}

Tween TweenManager::move(Transform& target, const Vec3& to, double duration, TweenSpace space) {
    auto s = std::make_shared<ValueState<Vec3>>();
    // The closures outlive this call and hold the pointer by value. Once the linked game object is
    // gone, advance kills the tween before it gets to them.
    Transform* t = &target;
    if (space == TweenSpace::World) {
        s->getter = [t] { return t->position(); };
        s->setter = [t](Vec3 p) { t->setPosition(p); };
    } else {
        s->getter = [t] { return t->localPosition(); };
        s->setter = [t](Vec3 p) { t->setLocalPosition(p); };
    }
    s->target = to;
    return add(std::move(s), duration, &target.gameObject());
}

Tween TweenManager::moveAxis(Transform& target, int axis, float to, double duration, TweenSpace space) {
    auto s = std::make_shared<ValueState<float>>();
    Transform* t = &target;
    assert(axis >= 0 && axis <= 2 && "moveAxis: the axis is 0 (x), 1 (y) or 2 (z)");
    // Where asserts are compiled out, this keeps the index in range: an axis of 5 becomes 2.
    const int a = std::clamp(axis, 0, 2);
    const bool world = space == TweenSpace::World;
    s->getter = [t, a, world] { return (world ? t->position() : t->localPosition())[a]; };
    s->setter = [t, a, world](float v) {
        // The whole position is read again on every write, so the other two axes keep what others
        // gave them, and an x tween and a y tween can run on one transform together.
        Vec3 p = world ? t->position() : t->localPosition();
        p[a] = v;
        if (world)
            t->setPosition(p);
        else
            t->setLocalPosition(p);
    };
    s->target = to;
    return add(std::move(s), duration, &target.gameObject());
}

Tween TweenManager::rotate(Transform& target, const Quat& to, double duration, TweenSpace space) {
    auto s = make<RotationState>(target);
    s->space = space;
    s->targetRotation = to;
    return add(std::move(s), duration, &target.gameObject());
}

Tween TweenManager::rotate(Transform& target, const Vec3& toDegrees, double duration, RotateMode mode,
                           TweenSpace space) {
    auto s = make<RotationState>(target);
    s->space = space;
    s->mode = mode;
    s->eulerTarget = true;
    // Kept as degrees because a quaternion can't tell 720 from 0, and Beyond360 needs the
    // difference.
    s->targetEuler = toDegrees;
    return add(std::move(s), duration, &target.gameObject());
}

Tween TweenManager::scale(Transform& target, const Vec3& to, double duration) {
    auto s = std::make_shared<ValueState<Vec3>>();
    Transform* t = &target;
    s->getter = [t] { return t->localScale(); };
    s->setter = [t](Vec3 v) { t->setLocalScale(v); };
    s->target = to;
    return add(std::move(s), duration, &target.gameObject());
}

Tween TweenManager::punch(Transform& target, TransformProperty property, const Vec3& punch, double duration,
                          float vibrato, float elasticity) {
    auto s = make<PunchState>(target);
    s->property = property;
    s->punch = punch;
    s->vibrato = std::max(0.0f, vibrato);
    s->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    // add stores the default ease in the state, so the linear one has to be set after it.
    Tween t = add(std::move(s), duration, &target.gameObject());
    // The swings are the shape; easing them would bend their rhythm.
    t.setEase(Ease::Linear);
    return t;
}

Tween TweenManager::shake(Transform& target, TransformProperty property, double duration, const Vec3& strength,
                          float vibrato, float randomness, bool fadeOut) {
    auto s = make<ShakeState>(target);
    s->property = property;
    s->strength = strength;
    s->vibrato = std::max(0.0f, vibrato);
    s->randomness = std::clamp(randomness, 0.0f, 180.0f);
    s->fadeOut = fadeOut;
    s->random = &engine_.random();
    Tween t = add(std::move(s), duration, &target.gameObject());
    // The offsets of a shake are evenly spaced in time, and another ease would bunch them up.
    t.setEase(Ease::Linear);
    return t;
}

Tween TweenManager::jump(Transform& target, const Vec3& to, float jumpPower, int jumps, double duration,
                         TweenSpace space) {
    auto s = make<JumpState>(target);
    s->space = space;
    s->target = to;
    s->power = jumpPower;
    // 0 or a negative count becomes one jump; the power is passed on as given.
    s->jumps = std::max(1, jumps);
    return add(std::move(s), duration, &target.gameObject());
}

Tween TweenManager::path(Transform& target, std::vector<Vec3> waypoints, double duration, PathType type,
                         TweenSpace space, int resolution) {
    auto s = make<PathState>(target);
    s->space = space;
    s->type = type;
    s->waypoints = std::move(waypoints);
    s->resolution = std::max(1, resolution);
    return add(std::move(s), duration, &target.gameObject());
}

// The type_identity_t wrappers keep T from being deduced from the callables, so lambdas convert
// freely and T comes from `end` alone: an end of 1.0f makes a float tween.
template <class T>
Tween TweenManager::to(std::type_identity_t<std::function<T()>> getter,
                       std::type_identity_t<std::function<void(T)>> setter, const T& end, double duration) {
    auto s = std::make_shared<ValueState<T>>();
    s->getter = std::move(getter);
    s->setter = std::move(setter);
    s->target = end;
    // With no link, nothing stops this tween when an object its closures use is destroyed; the
    // caller must kill it or keep the object alive.
    return add(std::move(s), duration, nullptr);
}

template <class T>
Tween TweenManager::fromTo(const T& start, const T& end, double duration,
                           std::type_identity_t<std::function<void(T)>> setter) {
    auto s = std::make_shared<ValueState<T>>();
    s->setter = std::move(setter);
    s->start = start;
    // Needed as a flag because zero is a valid start value.
    s->hasStart = true;
    s->target = end;
    return add(std::move(s), duration, nullptr);
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated here. A new value type needs its own line below.
#define RS_TWEEN_VALUE_TYPE(T)                                                                                 \
    template Tween TweenManager::to<T>(std::type_identity_t<std::function<T()>>,                               \
                                       std::type_identity_t<std::function<void(T)>>, const T&, double);        \
    template Tween TweenManager::fromTo<T>(const T&, const T&, double, std::type_identity_t<std::function<void(T)>>);
RS_TWEEN_VALUE_TYPE(float)
RS_TWEEN_VALUE_TYPE(int)
RS_TWEEN_VALUE_TYPE(Vec2)
RS_TWEEN_VALUE_TYPE(Vec3)
RS_TWEEN_VALUE_TYPE(Vec4)
#undef RS_TWEEN_VALUE_TYPE

Tween TweenManager::alpha(std::function<Vec4()> getter, std::function<void(Vec4)> setter, float to,
                          double duration) {
    auto s = std::make_shared<ValueState<float>>();
    s->getter = [getter] { return getter().w; };
    // Reads the colour again on each write, so changes made elsewhere to red, green and blue
    // during the fade survive.
    s->setter = [getter, setter](float a) {
        Vec4 c = getter();
        c.w = a;
        setter(c);
    };
    s->target = to;
    return add(std::move(s), duration, nullptr);
}

Sequence TweenManager::sequence() {
    auto s = std::make_shared<SequenceState>();
    // Passes a copy of the pointer, as `s` is still needed for the Sequence handle. The ease is
    // set afterwards because add overwrites it.
    add(s, 0.0, nullptr);
    s->ease = Ease::Linear;
    return Sequence(std::move(s));
}

// Only flags are set and no callback runs, so the lists can be walked directly, without the
// snapshot that kill takes. A call from a callback during update also stops the tweens whose turn
// is still to come.
int TweenManager::killAll() {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (const StatePtr& s : *list)
            if (!s->killed && !s->parent) {
                s->killSilently();
                ++n;
            }
    return n;
}

int TweenManager::kill(const GameObject& target, bool complete) {
    // A snapshot: completing runs callbacks, which may make new tweens.
    std::vector<StatePtr> all(active_);
    all.insert(all.end(), pending_.begin(), pending_.end());
    int n = 0;
    for (const StatePtr& s : all) {
        // Tested on each turn, since a callback from an earlier kill in this loop may have ended
        // this one or put it into a sequence.
        if (s->killed || s->parent) continue;
        if (s->linked && s->link.get() == &target) {
            s->kill(complete);
            // A sequence linked to the target itself goes as a whole and counts once. One that is
            // not linked to it is searched for linked children instead.
            ++n;
        } else if (auto* seq = dynamic_cast<SequenceState*>(s.get())) {
            n += seq->killChildrenLinkedTo(target);
        }
    }
    return n;
}

// Counted afresh because the lists still hold ended tweens until a prune: five entries with two
// killed give 3. Paused tweens count.
size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (auto* list : {&active_, &pending_})
        for (const StatePtr& s : *list)
            if (!s->killed && !s->parent) ++n;
    return n;
}

}  // namespace rs
