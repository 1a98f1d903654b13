/*
 * Plays a controller's clips on a node tree. Binding resolves the tracks into shared slots, one
 * per node and property, and records each slot's rest pose; sampling, fading and applying then
 * work on arrays indexed by slot. Each frame AnimatorSystem calls Advance, which takes a trigger,
 * moves the clock, follows a finished clip to its next state, samples into scratch_, blends from
 * fadeFrom_ and writes to the transforms. The slot maps must match the clips' track lists, so a
 * controller is swapped through setController, which rebinds before it enters a state.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace rs {

void Animator::describe(FieldList<Animator>& f) {
    f.field("controller", &Animator::controller).field("speed", &Animator::speed).field("unscaledTime", &Animator::unscaledTime);
}

void Animator::awake() {
    engine().system<AnimatorSystem>().add(*this);
    if (controller && controller.shared() != bound_) setController(controller.shared());
}

void Animator::onDestroy() { bound_.reset(); }

void Animator::setController(std::shared_ptr<AnimatorController> c) {
    // Triggers set before the animator woke are kept for its first frame.
    bound_ = std::move(c);
    bind();
    // With no state playing, enter cannot start a fade, so the new controller's first pose is
    // applied at once.
    state_ = -1;
    fadeDuration_ = 0;
    if (bound_ && !bound_->states.empty()) enter(bound_->defaultState, 0);
}

void Animator::bind() {
    slots_.clear();
    clipSlots_.clear();
    if (!bound_) return;
    for (const AnimationClip& clip : bound_->clips) {
        std::vector<int>& map = clipSlots_.emplace_back();
        for (const AnimationTrack& track : clip.tracks) {
            Transform* t = track.node.empty() ? &transform() : transform().find(track.node);
            if (!t) {
                log::warning("animator on \"" + gameObject().name() + "\": clip \"" + clip.name + "\" names node \"" +
                             track.node + "\", which is not there");
                // The -1 keeps this list as long as clip.tracks, since sample looks slots up by
                // track index.
                map.push_back(-1);
                continue;
            }
            // Clips that drive the same property of the same node share one slot, so a fade
            // between them blends like with like.
            auto same = [&](const Slot& s) { return s.node.get() == &t->gameObject() && s.property == track.property; };
            auto it = std::find_if(slots_.begin(), slots_.end(), same);
            if (it == slots_.end()) {
                Slot s{Ref<GameObject>(&t->gameObject()), track.property};
                // The rest pose is the local pose at bind time; a later rebind takes whatever pose
                // the nodes then have.
                s.restVector = track.property == TrackProperty::Scale ? t->localScale() : t->localPosition();
                s.restRotation = t->localRotation();
                slots_.push_back(s);
                it = slots_.end() - 1;
            }
            map.push_back(static_cast<int>(it - slots_.begin()));
        }
    }
    const size_t n = slots_.size();
    fadeFrom_.vectors.assign(n, Vec3(0));
    fadeFrom_.rotations.assign(n, Quat(1, 0, 0, 0));
    scratch_ = fadeFrom_;
}

void Animator::SetTrigger(int id) {
    if (!IsTriggerSet(id)) triggers_.push_back(id);
}

void Animator::ResetTrigger(int id) { triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), id), triggers_.end()); }

bool Animator::IsTriggerSet(int id) const { return std::find(triggers_.begin(), triggers_.end(), id) != triggers_.end(); }

void Animator::PlayId(int stateId, float crossFade) {
    if (!bound_) return;
    const int s = bound_->findStateById(stateId);
    if (s < 0) {
        log::warning("animator on \"" + gameObject().name() + "\": controller \"" + bound_->name + "\" has no such state");
        return;
    }
    enter(s, crossFade);
}

void Animator::enter(int state, float crossFade) {
    // The fade starts from what the transforms hold now, so interrupting a half-done fade does not
    // jump. The new pose then waits for Advance to blend it in; with no fade it is applied right
    // here.
    if (crossFade > 0 && state_ >= 0) {
        capturePresent(fadeFrom_);
        fadeElapsed_ = 0;
        fadeDuration_ = crossFade;
    } else {
        fadeDuration_ = 0;
    }
    state_ = state;
    stateElapsed_ = 0;
    sample(state_, 0, scratch_);
    if (fadeDuration_ <= 0) apply(scratch_);
}

// At most one transition is taken per call, the first match in list order; other set triggers wait
// for later frames.
void Animator::consumeTriggers() {
    if (triggers_.empty()) return;
    for (const AnimatorTransition& t : bound_->transitions) {
        if (t.from >= 0 && t.from != state_) continue;
        if (!IsTriggerSet(t.trigger)) continue;
        // Used up even when the transition is skipped below, so it does not linger and fire once
        // another state plays.
        ResetTrigger(t.trigger);
        // From any state, the state already playing is not restarted.
        if (t.from < 0 && t.to == state_) continue;
        enter(t.to, t.duration);
        return;
    }
}

void Animator::Advance(float dt) {
    if (!bound_ || state_ < 0) return;
    consumeTriggers();
    const AnimatorState& s = bound_->states[state_];
    stateElapsed_ += dt * speed * s.speed;
    if (s.clip >= 0) {
        const AnimationClip& clip = bound_->clips[s.clip];
        // Time past the clip's end is dropped, as enter zeroes the clock. A looping clip or a
        // state without a clip does not go on by itself.
        if (!clip.loop && s.next >= 0 && stateElapsed_ >= clip.length) enter(s.next, bound_->crossFade);
    }
    sample(state_, stateElapsed_, scratch_);
    if (IsInTransition()) {
        // The fade runs at the animator's speed, not the state's. With a 0.2 s fade and steps of
        // 0.05 s at speed 1, w is 0.25 on the first step.
        fadeElapsed_ += dt * speed;
        const float w = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
        for (size_t i = 0; i < slots_.size(); ++i) {
            scratch_.vectors[i] = glm::mix(fadeFrom_.vectors[i], scratch_.vectors[i], w);
            scratch_.rotations[i] = glm::slerp(fadeFrom_.rotations[i], scratch_.rotations[i], w);
        }
    }
    apply(scratch_);
}

void Animator::sample(int state, float elapsed, Pose& out) const {
    out.vectors.resize(slots_.size());
    out.rotations.resize(slots_.size());
    // Slots this clip has no track for fall back to the rest pose, so nothing from the previous
    // state sticks.
    for (size_t i = 0; i < slots_.size(); ++i) {
        out.vectors[i] = slots_[i].restVector;
        out.rotations[i] = slots_[i].restRotation;
    }
    const int c = bound_->states[state].clip;
    if (c < 0) return;
    const AnimationClip& clip = bound_->clips[c];
    const float t = clip.clipTime(elapsed);
    for (size_t k = 0; k < clip.tracks.size(); ++k) {
        const int slot = clipSlots_[c][k];
        if (slot < 0) continue;
        if (clip.tracks[k].property == TrackProperty::Rotation)
            out.rotations[slot] = clip.tracks[k].sampleRotation(t);
        else
            out.vectors[slot] = clip.tracks[k].sampleVector(t);
    }
}

void Animator::capturePresent(Pose& out) const {
    out.vectors.resize(slots_.size());
    out.rotations.resize(slots_.size());
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        // Leaves the old buffer entry for a node that is gone; apply skips that slot as well.
        if (!s.node) continue;
        const Transform& t = s.node->transform();
        out.vectors[i] = s.property == TrackProperty::Scale ? t.localScale() : t.localPosition();
        out.rotations[i] = t.localRotation();
    }
}

void Animator::apply(const Pose& pose) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        GameObject* node = s.node.get();
        if (!node) continue;
        Transform& t = node->transform();
        // A pose that holds still leaves the node untouched, so its world pose stays cached.
        switch (s.property) {
            case TrackProperty::Position:
                if (t.localPosition() != pose.vectors[i]) t.setLocalPosition(pose.vectors[i]);
                break;
            case TrackProperty::Rotation:
                if (t.localRotation() != pose.rotations[i]) t.setLocalRotation(pose.rotations[i]);
                break;
            case TrackProperty::Scale:
                if (t.localScale() != pose.vectors[i]) t.setLocalScale(pose.vectors[i]);
                break;
        }
    }
}

const std::string& Animator::CurrentStateName() const {
    // Static, since the function returns a reference that must outlive the call.
    static const std::string none;
    return bound_ && state_ >= 0 ? bound_->states[state_].name : none;
}

float Animator::NormalizedTime() const {
    if (!bound_ || state_ < 0) return 0;
    const int c = bound_->states[state_].clip;
    return c < 0 ? 0 : stateElapsed_ / bound_->clips[c].length;
}

void AnimatorSystem::onStage(FrameStage stage) {
    if (stage != FrameStage::Tweens) return;
    const Time& time = engine_.time();
    size_t live = 0;
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (!a) continue;
        // Live entries slide down over dead ones in their old order, and the resize cuts the tail.
        // Disabled animators keep their place.
        animators_[live++] = animators_[i];
        if (a->isActiveAndEnabled())
            a->Advance(static_cast<float>(a->unscaledTime ? time.unscaledDeltaTime : time.deltaTime));
    }
    animators_.resize(live);
}

}  // namespace rs
