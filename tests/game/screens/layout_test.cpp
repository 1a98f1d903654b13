/*
 * Opens screens at given phone sizes and runs the engine's layout check over them, expecting an
 * empty list of faults. ChestLayout also moves two nodes to bad places and expects the check to
 * name each one, which shows that the rules can fail at all. PopupLayout repeats one test for
 * three screens at three sizes. In both fixtures the device profile comes first, then the shared
 * set-up, then the canvases, and the check runs only after the delayed buttons have had time to
 * show.
 */
#include <string>
#include <vector>

#include "engine/platform/DeviceProfile.h"
#include "engine/core/Screen.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/meta/CanvasFloatingCurrency.h"
#include "game/core/CanvasInet.h"
#include "game/screens/CanvasChest.h"
#include "game/screens/CanvasRating.h"
#include "game/screens/CanvasSetting.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {

// The key-chest screen as the game opens it, over the top bar with a wide wallet, on a notched
// phone: laid out right it passes the layout check; moved back to where its buttons and title once
// stood, the check names what went wrong.
class ChestLayout : public ScreenFixture {
protected:
    void SetUp() override {
        // The profile is applied before the shared set-up, so the managers and canvases are
        // created with the phone's screen already in place.
        rs::DeviceProfile::phone().applyTo(e);
        ScreenFixture::SetUp();
        // An eight-digit sum makes the wallet in the top bar wide, the hard case for a title that
        // has to stay clear of it.
        game().money = 25383119;
        game().key = 3;
        ui->OpenUI<CanvasFloatingCurrency>();
        CanvasFloatingCurrency::EnableLevelText(false);  // as the victory screen leaves it
        chest = ui->OpenUI<CanvasChest>();
        ASSERT_TRUE(chest);
        CanvasFloatingCurrency::SetDisplayState(CurrencyDisplayState::MoneyKey);
        seconds(4);  // the no-thanks button shows after a while
    }

    std::vector<rs::LayoutFault> check() {
        rs::LayoutRules rules;
        rules.bannerHeights = rs::bannerHeightsOn(e.system<rs::Screen>());
        // The smallest allowed font is 30 pixels on a screen 1920 high and scales with the height:
        // 20 at 1280, 37.5 at 2400.
        rules.minFontPixels = 30.0f * e.system<rs::Screen>().height() / 1920.0f;
        rules.uncheckedFromSortingOrder = rs::LocalAdNetwork::kBannerSortingOrder;
        return rs::checkLayout(e.system<rs::UiSystem>(), e.system<rs::Screen>(), rules);
    }
    // Walks down from the chest screen by child name, one path part at a time: "A/B" takes "A"
    // first and leaves "B". If siblings share a name, the last one wins.
    rs::RectTransform& rectAt(const std::string& path) {
        rs::GameObject* o = &chest->gameObject();
        std::string rest = path;
        while (!rest.empty()) {
            const std::string part = rest.substr(0, rest.find('/'));
            rest = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
            rs::GameObject* next = nullptr;
            for (rs::Transform* t : o->transform().children())
                if (t->gameObject().name() == part) next = &t->gameObject();
            EXPECT_TRUE(next) << "no node " << part << " in " << path;
            // A missing node has already failed the test. The rect of the last node reached is
            // returned only because the function must return a reference.
            if (!next) return *o->getComponent<rs::RectTransform>();
            o = next;
        }
        return *o->getComponent<rs::RectTransform>();
    }
    static std::string list(const std::vector<rs::LayoutFault>& faults) {
        std::string s;
        for (const rs::LayoutFault& f : faults) s += "\n  " + f.text();
        return s;
    }
    // Matches the rule exactly but the node only by the end of its path, so callers need not know
    // the parents. The size test must come first: the subtraction is unsigned and would wrap for a
    // node shorter than the tail.
    static bool has(const std::vector<rs::LayoutFault>& faults, const std::string& rule, const std::string& tail) {
        for (const rs::LayoutFault& f : faults)
            if (f.rule == rule && f.node.size() >= tail.size() && f.node.compare(f.node.size() - tail.size(), tail.size(), tail) == 0)
                return true;
        return false;
    }

    CanvasChest* chest = nullptr;
};

TEST_F(ChestLayout, TheShippedScreenPassesAndEachOldPlaceFails) {
    const auto clean = check();
    EXPECT_TRUE(clean.empty()) << "as shipped:" << list(clean);

    rectAt("NoThanks").anchoredPosition = {0, -760};
    const auto low = check();
    EXPECT_TRUE(has(low, "under banner", "CanvasChest/NoThanks")) << "the button where it once was:" << list(low);

    // The button leaves the banner's area before the title is moved, so the second check looks at
    // a different fault from the first.
    rectAt("NoThanks").anchoredPosition = {0, -590};
    rectAt("Title").anchoredPosition = {0, 760};
    const auto high = check();
    EXPECT_TRUE(has(high, "covered", "CanvasChest/Title")) << "the title up under the wallet:" << list(high);
}

// The screens a run of the bot does not reach (the settings from the gear, the rating prompt of
// the first victory, the offline notice), each over the top bar, at the phone sizes.
struct Popup {
    // Becomes part of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // A plain function pointer, so an opener must be a lambda without captures; whatever it needs
    // has to come through the UIManager argument.
    void (*open)(UIManager&);
    int width, height;
};

class PopupLayout : public ScreenFixture, public ::testing::WithParamInterface<Popup> {
protected:
    void SetUp() override {
        rs::DeviceProfile::sized(GetParam().width, GetParam().height).applyTo(e);
        ScreenFixture::SetUp();
        game().money = 25383119;
    }
};

TEST_P(PopupLayout, LiesInSightAndInReach) {
    ui->OpenUI<CanvasFloatingCurrency>();
    GetParam().open(*ui);
    seconds(4);  // past every delayed button
    rs::LayoutRules rules;
    rules.bannerHeights = rs::bannerHeightsOn(e.system<rs::Screen>());
    rules.minFontPixels = 30.0f * e.system<rs::Screen>().height() / 1920.0f;
    rules.uncheckedFromSortingOrder = rs::LocalAdNetwork::kBannerSortingOrder;
    // Faults are gathered into one string, so a failing run lists them all at once instead of
    // stopping at the first.
    std::string all;
    for (const rs::LayoutFault& f : rs::checkLayout(e.system<rs::UiSystem>(), e.system<rs::Screen>(), rules))
        all += "\n  " + f.text();
    EXPECT_TRUE(all.empty()) << GetParam().name << " at " << GetParam().width << "x" << GetParam().height << ":" << all;
}

constexpr void (*kSetting)(UIManager&) = [](UIManager& ui) { ui.OpenUI<CanvasSetting>(); };
constexpr void (*kRating)(UIManager&) = [](UIManager& ui) { ui.OpenUI<CanvasRating>(); };
constexpr void (*kInet)(UIManager&) = [](UIManager& ui) { ui.OpenUI<CanvasInet>(); };

INSTANTIATE_TEST_SUITE_P(Screens, PopupLayout,
                         ::testing::Values(Popup{"settings", kSetting, 1080, 2400}, Popup{"settings", kSetting, 720, 1280},
                                           Popup{"settings", kSetting, 1536, 2048}, Popup{"rating", kRating, 1080, 2400},
                                           Popup{"rating", kRating, 720, 1280}, Popup{"rating", kRating, 1536, 2048},
                                           Popup{"offline", kInet, 1080, 2400}, Popup{"offline", kInet, 720, 1280},
                                           Popup{"offline", kInet, 1536, 2048}),
                         [](const auto& info) {
                             // Gives names such as settings_1080x2400. The size has to be in the
                             // name, because each screen appears three times and test names must
                             // be unique.
                             return std::string(info.param.name) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
