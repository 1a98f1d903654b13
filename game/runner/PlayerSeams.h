#pragma once
#include <functional>
#include <utility>

namespace rs {
class GameObject;
class Transform;
}  // namespace rs

// What the run needs from subsystems built beside it (the car, the touch surface, the engine
// sound, the HUD and menu, the top bar, the driver figure, the ad gateway, the endings). Their
// owners fill these in; an empty hook means that side is absent and the run does without it.
struct PlayerSeams {
    // Car::cur: takes the new car object, stores it as the current car and hands it the node that
    // carries it.
    inline static std::function<void(rs::GameObject& car, rs::GameObject& parentMoveTrans)> carCreated;
    inline static std::function<void(float tarSide, float curSide)> rotateCar;
    inline static std::function<void(bool isPause)> pauseTire;
    inline static std::function<void(float speed)> setTireSpeed;
    inline static std::function<void(bool isOn)> enableCarTrail;
    inline static std::function<void(bool isOn)> turnCarBackLight;

    // Touch input: this frame's lateral finger movement in world units, the finger state, the
    // input pause flag and the reset.
    inline static std::function<float()> sideDiff;
    inline static std::function<bool()> isFingerOnHold;
    inline static std::function<void(bool isPause)> setInputPause;
    inline static std::function<void()> resetInput;
    // The next pointer-down on the touch surface runs the action once.
    inline static std::function<void(std::function<void()>)> assignOnFirstClickAction;

    // Engine sound.
    inline static std::function<void()> pitchUp;
    inline static std::function<void(bool isEnd)> pitchDown;

    // HUD.
    inline static std::function<void(bool isCount)> countingStar;
    inline static std::function<void()> offSurvival;
    inline static std::function<void()> offSoloQ;

    // Level start: hide the ad gateway's collapsible block, open the top bar (money only, with
    // its settings button), set up the driver figure.
    inline static std::function<void()> hideCollapsibleBlock;
    inline static std::function<void()> openTopBar;
    inline static std::function<void()> setupDriver;

    // The map's set-up opens the HUD and the main menu.
    inline static std::function<void()> openLevelScreens;
    // Whether a main menu is there to start the run. Without one the first tap starts it (see
    // PlayerCon::start), doing what the menu's start would (startLevelWithoutMenu).
    inline static std::function<bool()> isMenuOpen;
    inline static std::function<void()> startLevelWithoutMenu;

    template <class F, class... A>
    static void call(const F& hook, A&&... args) {
        if (hook) hook(std::forward<A>(args)...);
    }

    // Forgets every hook (tests start clean).
    static void Clear() {
        carCreated = {};
        rotateCar = {};
        pauseTire = {};
        setTireSpeed = {};
        enableCarTrail = {};
        turnCarBackLight = {};
        sideDiff = {};
        isFingerOnHold = {};
        setInputPause = {};
        resetInput = {};
        assignOnFirstClickAction = {};
        pitchUp = {};
        pitchDown = {};
        countingStar = {};
        offSurvival = {};
        offSoloQ = {};
        hideCollapsibleBlock = {};
        openTopBar = {};
        setupDriver = {};
        openLevelScreens = {};
        isMenuOpen = {};
        startLevelWithoutMenu = {};
    }
};
