#pragma once
#include <array>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/devui/DevUi.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/SharedTypes.h"

// The hidden cheat panel, for development and for recording marketing videos: jump to a level, set
// the car value, unlock everything, marketing mode, hide the interface. It opens with F1 at a
// desktop, or with five quick taps in the screen's top-left corner, as on a phone. Open, the game
// stands still (time scale 0).
class MKTCheatCanvas : public rs::Component, public rs::DevPanel {
public:
    static constexpr const char* kTypeName = "MKTCheatCanvas";
    inline static rs::Ref<MKTCheatCanvas> ins;

    // The car type a jump hands over, one per level, repeating after the last.
    static constexpr std::array<CarType, 25> cartypePerLevel = {
        CarType::Sedan,        CarType::Sedan,        CarType::Sedan,        CarType::Sedan,
        CarType::Truck,        CarType::Truck,        CarType::Truck,        CarType::Truck,
        CarType::Jeep,         CarType::Jeep,         CarType::Jeep,         CarType::Jeep,
        CarType::Porsche,      CarType::Porsche,      CarType::Porsche,      CarType::Bike,
        CarType::Bike,         CarType::Bike,         CarType::OptimusPrime, CarType::OptimusPrime,
        CarType::OptimusPrime, CarType::OptimusPrime, CarType::Lamboghini,   CarType::Lamboghini,
        CarType::Lamboghini};
    // The secret knock: this many taps, each within kTapGap seconds of the last, in the corner.
    static constexpr int kTapsToOpen = 5;
    static constexpr double kTapGap = 0.4;
    static constexpr float kCornerShare = 0.12f;  // of the screen's width, square
    static constexpr int kAllDecorFilled = 9999999;
    static constexpr int kCheatMoney = 99999999;

    bool cheatPanel = false;         // whether the panel shows
    std::string inputField;          // the number typed for a jump or a car value
    rs::Ref<rs::CanvasGroup> uimanagerCG;
    float ts = 1.0f;                 // the time scale saved while the panel is open

    static void describe(rs::FieldList<MKTCheatCanvas>& f) {
        f.field("cheatPanel", &MKTCheatCanvas::cheatPanel).field("inputField", &MKTCheatCanvas::inputField);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void OnCLickToogle();
    void OnClickToogleUI();
    void OnClickJumpToLevel();
    void OnclickChangeCarValue();
    void OnCLickReload();
    void OnCLickCheatAll();
    void OnCLickAds();
    void ToggleCarValue();

    void drawPanel() override;

private:
    void attachToScreens();
    void countCornerTaps();
    void reloadAndClose();
    int typedNumber() const;

    int taps_ = 0;
    double lastTap_ = -1;
};
