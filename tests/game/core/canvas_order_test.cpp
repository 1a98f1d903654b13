#include <gtest/gtest.h>

#include <string>

#include "game/core/GameContent.h"

namespace {

int sortingOrder(const rs::TemplateComponent& c) {
    return c.fields.contains("sortingOrder") && c.fields["sortingOrder"].is_number_integer()
               ? c.fields["sortingOrder"].get<int>()
               : 0;
}

// The highest sorting order of any canvas in a template's tree.
void highestCanvas(const rs::TemplateNode& n, int& best, bool& found) {
    for (const rs::TemplateComponent& c : n.components)
        if (c.type == "Canvas") {
            best = found ? std::max(best, sortingOrder(c)) : sortingOrder(c);
            found = true;
        }
    for (const rs::TemplateNode& child : n.children) highestCanvas(child, best, found);
}

// Whatever else is open (the boot loading bar, a transition, a popup), the offline screen is
// drawn over it and takes the taps.
TEST(CanvasOrder, TheOfflineScreenSortsAboveEveryOtherCanvasInTheContent) {
    rs::Engine e;
    GameContent& content = e.system<GameContent>();
    content.load(GameContent::defaultFolder());
    const rs::Template* offline = content.templates().find("CanvasInet");
    ASSERT_NE(offline, nullptr);
    int top = 0;
    bool found = false;
    highestCanvas(offline->root, top, found);
    ASSERT_TRUE(found);
    int others = 0;
    for (const std::string& name : content.templates().names()) {
        if (name == "CanvasInet") continue;
        int best = 0;
        bool has = false;
        highestCanvas(content.templates().find(name)->root, best, has);
        if (!has) continue;
        ++others;
        EXPECT_LT(best, top) << name;
    }
    EXPECT_GE(others, 3) << "the boot bar, the transition and the screens were compared";
}

}  // namespace
