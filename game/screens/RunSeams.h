#pragma once
#include <functional>
#include <string>

#include "engine/ui/UiImage.h"

// Calls from the HUD, the menu and the money screens into parts of the run that are built
// elsewhere (player controller, level map, touch input, camera, driver figure, house, shops,
// settings, analytics button events). Whoever owns the other side sets the hook; an unset hook is
// skipped, except where a fallback is noted.
struct RunSeams {
    // Player controller.
    inline static std::function<void()> startRunning;
    inline static std::function<void(bool isPause)> pauseRunning;
    inline static std::function<void(int value, int rootValue)> addCarValue;
    // The car-value label above the car: shown or hidden, and its text.
    inline static std::function<void(bool isOn, const std::string& text)> showCarValueLabel;

    // Level map.
    inline static std::function<bool()> isSurvivalLevel;
    inline static std::function<bool()> isSoloQueueLevel;
    inline static std::function<rs::Sprite()> targetBuild;
    // Recolours the emoji ending's block labels when the map has that ending.
    inline static std::function<void()> onCarValueChanged;

    // Touch input: the next pointer-down on the run's surface runs the action once. Unset, the
    // screens arm the action on the next press the engine reports.
    inline static std::function<void(std::function<void()>)> assignOnFirstClickAction;
    inline static std::function<void()> resetInput;

    inline static std::function<void()> cameraFollow;
    inline static std::function<void()> driverJump;
    // House: enter it; set what runs once when it is left.
    inline static std::function<void()> enterHouse;
    inline static std::function<void(std::function<void()>)> setOnCloseHome;
    inline static std::function<void()> openCharacterShop;
    inline static std::function<void()> openSettings;
    inline static std::function<void()> releasePixie;
    // The analytics event of a rewarded button ("ads_reward_show_...").
    inline static std::function<void(const std::string& event)> logRewardButton;

    template <class F, class... A>
    static void call(const F& hook, A&&... args) {
        if (hook) hook(std::forward<A>(args)...);
    }
    static bool ask(const std::function<bool()>& hook) { return hook && hook(); }

    // Forgets every hook (tests start clean).
    static void Clear() {
        startRunning = {};
        pauseRunning = {};
        addCarValue = {};
        showCarValueLabel = {};
        isSurvivalLevel = {};
        isSoloQueueLevel = {};
        targetBuild = {};
        onCarValueChanged = {};
        assignOnFirstClickAction = {};
        resetInput = {};
        cameraFollow = {};
        driverJump = {};
        enterHouse = {};
        setOnCloseHome = {};
        openCharacterShop = {};
        openSettings = {};
        releasePixie = {};
        logRewardButton = {};
    }
};
