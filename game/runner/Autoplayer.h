#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

class PlayerCon;
class Autoplayer;
namespace rs { class Button; }

// One thing the bot knows how to do on a screen or a stage of its own (a race, a garage, a shop).
// Each feature's skill lives beside that feature and the game adds it when it is installed; the
// bot asks every skill in turn each frame, after ads and before the road.
class BotSkill {
public:
    virtual ~BotSkill() = default;
    // True while the skill holds the finger this frame: the bot then does nothing else.
    virtual bool act(Autoplayer& bot, double now) = 0;
};

// A bot finger that plays the levels the way a good player would, through the same pointer
// events a person makes: it taps to start, keeps the finger down, and slides it to steer. It can
// also stop the process after a number of levels have reached the road's end. A test ad it sits
// through and closes.
class Autoplayer : public rs::EngineSystem {
public:
    explicit Autoplayer(rs::Engine& engine);
    ~Autoplayer() override;

    void setPlaying(bool on) { playing_ = on; }
    bool playing() const { return playing_; }
    // Asks the engine to quit once this many road ends have been reached and the last level's
    // ending is over (0: never).
    void setLevelLimit(int levels) { levelLimit_ = levels; }

    // Where on the road (lateral world units, −clamp … +clamp) the car should be now. The default
    // keeps near the centre with a gentle weave; a chooser that reads the track objects ahead
    // (gates worth taking, hazards to avoid) replaces it.
    std::function<float(const PlayerCon& player, double time)> chooseSide;
    static float GentleWeave(const PlayerCon& player, double time);
    // The chooser the bot starts with: lines the car up with the best gate of the next row ahead
    // (green over red, a part the car lacks, more money), weaving gently where no gate is near.
    float ChooseGates(const PlayerCon& player, double time);

    void onStage(rs::FrameStage stage) override;

    bool fingerDown() const { return down_; }
    void addSkill(std::unique_ptr<BotSkill> skill) { skills_.push_back(std::move(skill)); }

    // The finger, for skills: a press, a slide, a lift, and a tap that lifts on the next frame.
    void press(const rs::Vec2& at);
    void moveTo(const rs::Vec2& at);
    void release();
    void tap(const rs::Vec2& at);
    // Taps a button if it is shown and usable, and then waits a beat as a person reads the change.
    // False when the button cannot be tapped now.
    bool tapButton(const rs::Button* button, double now);
    // Whether a button is shown and takes taps (its canvas groups included).
    static bool usable(const rs::Button* button);
    rs::Engine& engine() { return engine_; }
    // What the bot waits for now, in a few words (a stalled run names it).
    std::string WaitingFor() const;
    // The controller of the level being played, or null between levels.
    PlayerCon* player() const;
    // Whether the level is the one the bot has looked at and no beat is pending.
    bool ready(double now) const;
    // Slides the finger towards the lateral place `wish` at a thumb's speed.
    void steerTo(const PlayerCon& player, float wish);

private:
    void steer(const PlayerCon& player, double time);
    // Whether a test ad holds the screen (the finger then only deals with the ad).
    bool watchAd();
    bool takePixie();

    rs::Engine& engine_;
    bool playing_ = false;
    int levelLimit_ = 0;
    bool down_ = false;
    rs::Vec2 finger_{0, 0};
    bool tapUp_ = false;  // a tap's finger lifts on the next frame
    double waitUntil_ = -1.0;  // unscaled time before which the bot does nothing new
    rs::Ref<PlayerCon> player_;  // the controller last seen, to notice a new level
    struct GateIndex;
    std::unique_ptr<GateIndex> gates_;  // the level's gates, gathered once per level
    rs::Ref<PlayerCon> pixieTapped_;  // the level whose pixie button was tapped (a handle: levels reuse addresses)
    bool tapping_ = false;                    // a tap is down: lift it next frame
    std::vector<std::unique_ptr<BotSkill>> skills_;
};
