#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace rs {

class Canvas;
class Screen;
class UiSystem;

// What a player must be able to see and tap, checked on the interface as it stands now (drawing
// need not be on). Every button and text lies inside the screen and its safe area (a node wholly
// off the screen is parked there, not shown); no button lies in the strip a bottom banner of any
// of the given heights takes; no text is covered by a graphic drawn after it, unless that
// graphic or one above it carries CoversOnPurpose; no text shrinks below a readable size.
struct LayoutRules {
    std::vector<float> bannerHeights;  // device pixels from the bottom edge
    float minFontPixels = 0.0f;        // smallest readable glyph size, device pixels
    float slackPixels = 2.0f;          // overlaps and overhangs up to this are not faults
    // Canvases whose own buttons and texts are not checked (they still cover others): the ad
    // overlays, say. Sorting orders at or above this are left out.
    int uncheckedFromSortingOrder = 1 << 30;
};

struct LayoutFault {
    std::string rule;   // "off screen", "unsafe area", "under banner", "covered", "unreadable"
    std::string node;   // the path of the button or text, from its canvas's root
    std::string other;  // the covering node, for "covered"
    std::string detail;
    // Where the two stood (x, y, width, height, device pixels): a fault that stays put is not a
    // slide or a pop on its way.
    Vec4 box{0, 0, 0, 0};
    Vec4 otherBox{0, 0, 0, 0};
    std::string text() const;
};

std::vector<LayoutFault> checkLayout(UiSystem& ui, const Screen& screen, const LayoutRules& rules);

}  // namespace rs
