#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CoversOnPurpose.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace rs::test {
namespace {

// A screen of 1080 x 1920 with a notch strip of 100 pixels at the top and a banner of 200 at the
// bottom: a title over a panel and a button in the middle, all well placed.
class LayoutCheckTest : public UiFixture {
public:
    // The cases below break the screen from outside.
    using UiFixture::box;
    using UiFixture::makeCanvas;

    void SetUp() override {
        UiFixture::SetUp();
        screen().setSafeArea({0, 100, 1080, 1820});
        rules.bannerHeights = {120, 200};
        rules.minFontPixels = 30;
        canvas = &makeCanvas("Screen");
        panel = &box(*canvas, "Panel", {0, 400}, {900, 300}, {0.2f, 0.3f, 0.5f, 1});
        title = &text(*panel, "Title", "SCRUB IT CLEAN", {0, 0}, {860, 140}, 80);
        button = &box(*canvas, "Play", {0, -300}, {400, 150});
        button->gameObject().addComponent<Button>();
        text(*button, "Label", "PLAY", {0, 0}, {380, 130}, 70);
    }

    Text& text(Component& parent, const std::string& name, const std::string& value, Vec2 position, Vec2 size,
               float fontSize) {
        RectTransform& rt = createRect(engine, name, &parent.transform());
        rt.anchoredPosition = position;
        rt.sizeDelta = size;
        Text& t = rt.gameObject().addComponent<Text>();
        t.text = value;
        t.fontSize = fontSize;
        t.bold = true;
        t.raycastTarget = false;
        return t;
    }
    RectTransform& rectOf(Component& c) { return *c.gameObject().getComponent<RectTransform>(); }

    std::vector<LayoutFault> check() { return checkLayout(ui(), screen(), rules); }
    static std::string list(const std::vector<LayoutFault>& faults) {
        std::string s;
        for (const LayoutFault& f : faults) s += "\n  " + f.text();
        return s;
    }

    LayoutRules rules;
    Canvas* canvas = nullptr;
    UiImage* panel = nullptr;
    Text* title = nullptr;
    UiImage* button = nullptr;
};

TEST_F(LayoutCheckTest, AWellPlacedScreenHasNoFaults) {
    const auto faults = check();
    EXPECT_TRUE(faults.empty()) << list(faults);
}

// Each case breaks the screen in one way and names the fault the check must report on which node.
struct Broken {
    const char* what;
    std::function<void(LayoutCheckTest&)> breakIt;
    const char* rule;
    const char* node;
    const char* other;
};

class LayoutCheckBroken : public LayoutCheckTest, public ::testing::WithParamInterface<Broken> {};

TEST_P(LayoutCheckBroken, NamesTheFaultAndTheNode) {
    GetParam().breakIt(*this);
    const auto faults = check();
    bool found = false;
    for (const LayoutFault& f : faults)
        if (f.rule == GetParam().rule && f.node == GetParam().node && f.other == GetParam().other) found = true;
    EXPECT_TRUE(found) << GetParam().what << ": expected \"" << GetParam().rule << "\" on " << GetParam().node
                       << "; found:" << list(faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutCheckBroken,
    ::testing::Values(
        Broken{"a pill drawn after the title lies over half of it",
               [](LayoutCheckTest& t) { t.box(*t.canvas, "Pill", {-200, 400}, {400, 110}, {1, 0.6f, 0.2f, 1}); },
               "covered", "Screen/Panel/Title", "Screen/Pill"},
        Broken{"a later canvas covers the title",
               [](LayoutCheckTest& t) {
                   Canvas& top = t.makeCanvas("TopBar", 5);
                   t.box(top, "Pill", {0, 400}, {300, 100});
               },
               "covered", "Screen/Panel/Title", "TopBar/Pill"},
        Broken{"a button sits in the expanded banner's strip",
               [](LayoutCheckTest& t) { t.rectOf(*t.button).anchoredPosition = {0, -720}; },
               "under banner", "Screen/Play", ""},
        Broken{"a faded-in button not yet enabled still counts",
               [](LayoutCheckTest& t) {
                   t.rectOf(*t.button).anchoredPosition = {0, -720};
                   CanvasGroup& g = t.button->gameObject().addComponent<CanvasGroup>();
                   g.alpha = 0.5f;
                   g.interactable = false;
               },
               "under banner", "Screen/Play", ""},
        Broken{"the title runs into the notch strip",
               [](LayoutCheckTest& t) { t.rectOf(*t.panel).anchoredPosition = {0, 890}; },
               "unsafe area", "Screen/Panel/Title", ""},
        Broken{"the title is cut by the screen's edge",
               [](LayoutCheckTest& t) { t.rectOf(*t.panel).anchoredPosition = {700, 400}; },
               "off screen", "Screen/Panel/Title", ""},
        Broken{"best fit shrinks a long wallet past reading",
               [](LayoutCheckTest& t) {
                   t.title->text = "25383119$ 25383119$ 25383119$";
                   t.title->bestFit = true;
                   t.title->minFontSize = 10;
                   t.rectOf(*t.title).sizeDelta = {300, 140};
               },
               "unreadable", "Screen/Panel/Title", ""}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(LayoutCheckTest, WhatCoversOnPurposeOrCannotHideIsLetThrough) {
    // A modal shade over everything says it covers on purpose; its own text is still checked.
    Canvas& modal = makeCanvas("Modal", 10);
    UiImage& shade = box(modal, "Shade", {0, 0}, {1080, 1920}, {0, 0, 0, 0.8f});
    modal.gameObject().addComponent<CoversOnPurpose>().reason = "a popup over a dimmed screen";
    text(shade, "Ask", "SURE?", {0, 0}, {600, 140}, 80);
    // A faint glow and a ring whose hole the title shows through hide nothing.
    box(*canvas, "Glow", {0, 400}, {900, 140}, {1, 1, 0.5f, 0.2f});
    // Parked above the screen until it slides in: not shown, so not checked.
    box(*canvas, "Parked", {0, 1400}, {400, 150}).gameObject().addComponent<Button>();
    const auto faults = check();
    EXPECT_TRUE(faults.empty()) << list(faults);
}

TEST_F(LayoutCheckTest, AFilledWedgeCoversOnlyWhatItsFillReaches) {
    // A half-filled radial image: its empty half lies over the title and hides nothing of it.
    UiImage& wedge = box(*canvas, "Wedge", {0, 330}, {900, 900}, {0.3f, 0.7f, 0.3f, 1});
    wedge.type = ImageType::Filled;
    wedge.fillMethod = FillMethod::Radial360;
    wedge.fillAmount = 0.5f;  // the right half, from straight up clockwise
    rectOf(*title).anchoredPosition = {-200, 0};
    rectOf(*title).sizeDelta = {400, 140};
    title->text = "LEFT";
    EXPECT_TRUE(check().empty()) << list(check());
    wedge.fillAmount = 1.0f;
    const auto faults = check();
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].other, "Screen/Wedge");
}

}  // namespace
}  // namespace rs::test
