#pragma once
// Animation: keyframed clips of local position, rotation and scale on named child nodes, played
// by an Animator component through the states and trigger transitions of an AnimatorController.
//
// Owns: clips and controllers (content, JSON: AnimatorController::loadFile), the per-object
// Animator, and AnimatorSystem, which advances every live animator once a frame at
// FrameStage::Tweens, on scaled game time unless an animator asks for unscaled time (a time scale
// of 0 freezes it). No backend: it only moves nodes, so a headless run animates the same way.
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

namespace rs {

class Animator : public Component {
public:
    AssetRef<AnimatorController> controller;
    // Multiplies every state's speed.
    float speed = 1;
    bool unscaledTime = false;

    static void describe(FieldList<Animator>& f);

    void awake() override;
    void onDestroy() override;

    // Code may hand over a controller; the animator rebinds and starts at the default state.
    void setController(std::shared_ptr<AnimatorController> c);

    // A set trigger stays set until a transition uses it or it is reset.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(AnimatorHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(AnimatorHash(name)); }
    void ResetAllTriggers() { triggers_.clear(); }
    bool IsTriggerSet(int id) const;

    // Starts a state from its beginning; with crossFade > 0 it blends in from the present pose.
    // An unknown state is logged and ignored.
    void Play(std::string_view state, float crossFade = 0) { PlayId(AnimatorHash(state), crossFade); }
    void PlayId(int stateId, float crossFade = 0);

    // Advances by `dt` seconds (already scaled) and poses the nodes. The system calls it.
    void Advance(float dt);

    // The state playing (the one faded into during a cross-fade); empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    // Seconds the current state has played (speed applied) and that over its clip's length.
    float StateTime() const { return stateElapsed_; }
    float NormalizedTime() const;
    bool IsInTransition() const { return fadeDuration_ > 0 && fadeElapsed_ < fadeDuration_; }

private:
    struct Slot {
        Ref<GameObject> node;
        TrackProperty property;
        Vec3 restVector{0};
        Quat restRotation{1, 0, 0, 0};
    };
    struct Pose {
        std::vector<Vec3> vectors;
        std::vector<Quat> rotations;
    };

    void bind();
    void enter(int state, float crossFade);
    void consumeTriggers();
    void sample(int state, float elapsed, Pose& out) const;
    void capturePresent(Pose& out) const;
    void apply(const Pose& pose) const;

    std::shared_ptr<AnimatorController> bound_;
    std::vector<Slot> slots_;
    std::vector<std::vector<int>> clipSlots_;  // per clip, per track: slot index or -1
    std::vector<int> triggers_;
    int state_ = -1;
    float stateElapsed_ = 0;
    Pose fadeFrom_;
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;
    mutable Pose scratch_;
};

// Advances every animator once a frame.
class AnimatorSystem : public EngineSystem {
public:
    explicit AnimatorSystem(Engine& engine) : engine_(engine) {}
    void onStage(FrameStage stage) override;
    void add(Animator& a) { animators_.emplace_back(&a); }

private:
    Engine& engine_;
    std::vector<Ref<Animator>> animators_;
};

}  // namespace rs
